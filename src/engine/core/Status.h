// The two ways things go wrong, and the one way each is reported.
//
//   HR_ASSERT(cond, why)   our own misuse of our own code: stops a debug or sanitizer build with the
//                          file, line and reason; compiled out of release builds.
//   Status / Result<T>     bad content or bad input (a scene, a prefab, a material, a saved-settings
//                          file, an input timeline, a server reply): names the file, the place in it
//                          and the problem, and the caller decides what to do (the scene runner exits
//                          with code 2, the game logs and carries on with defaults).
//
//   Result<Scene*> r = LoadSomething(path);
//   if (!r) return r.status();           // pass it up
//   Use(*r);
//
// A reader of a part of a file reports the place inside that part; the caller that knows where the
// part sits puts the problem in its frame with Within (see Problem::Within). HR_TRY passes a failed
// status up.
#pragma once

#include <string>
#include <utility>
#include <variant>

namespace hr {
namespace detail {
[[noreturn]] void AssertFailed(const char* cond, const char* why, const char* file, int line);
}
}  // namespace hr

#ifdef NDEBUG
#define HR_ASSERT(cond, why) ((void)0)
#else
#define HR_ASSERT(cond, why) ((cond) ? (void)0 : ::hr::detail::AssertFailed(#cond, why, __FILE__, __LINE__))
#endif

namespace hr {

/// What is wrong with a piece of content or input, and where.
struct Problem {
    std::string file;     ///< the file (or source: "input", a URL); may be empty
    std::string place;    ///< where in it: a JSON path ("objects[2].components[0].size"), a line, a key
    std::string message;  ///< what is wrong, in a few words

    /// "file: place: message", leaving out the empty parts.
    std::string ToString() const;
    /// This problem as seen from `place` in `file`: a problem with no file of its own sits under
    /// `place` ("materials[0]" + "colors.tint"); one already placed in that file stays as it is; one
    /// found in another file (a prefab, a material asset) keeps its whole text as the message, so
    /// both places show.
    Problem Within(const std::string& outerFile, const std::string& outerPlace) const;
};

/// "a.b" + "c" = "a.b.c"; "a" + "[2].c" = "a[2].c"; either side may be empty.
std::string JoinPlace(const std::string& outer, const std::string& inner);

/// Success, or a problem with content or input.
class [[nodiscard]] Status {
public:
    Status() = default;  ///< success
    Status(Problem p) : problem_(std::move(p)), failed_(true) {}

    static Status Ok() { return {}; }
    static Status Fail(std::string file, std::string place, std::string message) {
        return Status(Problem{std::move(file), std::move(place), std::move(message)});
    }
    /// A problem at a place of a file the caller names (see Within).
    static Status At(std::string place, std::string message) { return Fail("", std::move(place), std::move(message)); }

    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    const Problem& problem() const { return problem_; }
    /// "" on success, else the problem's text.
    std::string ToString() const { return failed_ ? problem_.ToString() : std::string(); }
    /// Success stays success; a problem is put in the caller's frame (Problem::Within).
    Status Within(const std::string& file, const std::string& place) const {
        return failed_ ? Status(problem_.Within(file, place)) : Status();
    }

private:
    Problem problem_;
    bool failed_ = false;
};

/// A value, or a problem with the content or input it was made from.
template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : v_(std::move(value)) {}
    Result(Problem p) : v_(std::move(p)) {}
    Result(const Status& s) : v_(s.problem()) {}  ///< a failed status only

    bool ok() const { return v_.index() == 0; }
    explicit operator bool() const { return ok(); }
    /// The value; asking a failed result for it is our own mistake.
    T& value() {
        HR_ASSERT(ok(), "the value of a failed Result");
        return std::get<0>(v_);
    }
    const T& value() const {
        HR_ASSERT(ok(), "the value of a failed Result");
        return std::get<0>(v_);
    }
    /// The value, or `fallback` on a problem (for callers to whom a missing thing is nothing).
    T value_or(T fallback) const { return ok() ? std::get<0>(v_) : std::move(fallback); }
    T& operator*() { return value(); }
    const T& operator*() const { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    /// Success, or the problem.
    Status status() const { return ok() ? Status() : Status(std::get<1>(v_)); }
    /// "" on success, else the problem's text.
    std::string ToString() const { return status().ToString(); }

private:
    std::variant<T, Problem> v_;
};

}  // namespace hr

/// Returns a failed Status from the enclosing function; goes on otherwise.
#define HR_TRY(expr)                                 \
    do {                                             \
        ::hr::Status hr_try_status_ = (expr);        \
        if (!hr_try_status_) return hr_try_status_;  \
    } while (0)
