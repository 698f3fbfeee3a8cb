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
#pragma once

#include <string>
#include <utility>
#include <variant>

namespace hr {

/// What is wrong with a piece of content or input, and where.
struct Problem {
    std::string file;     ///< the file (or source: "input", a URL); may be empty
    std::string place;    ///< where in it: a JSON path ("objects[2].components[0].size"), a line, a key
    std::string message;  ///< what is wrong, in a few words

    /// "file: place: message", leaving out the empty parts.
    std::string ToString() const;
};

/// Success, or a problem with content or input.
class [[nodiscard]] Status {
public:
    Status() = default;  ///< success
    Status(Problem p) : problem_(std::move(p)), failed_(true) {}

    static Status Ok() { return {}; }
    static Status Fail(std::string file, std::string place, std::string message) {
        return Status(Problem{std::move(file), std::move(place), std::move(message)});
    }

    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    const Problem& problem() const { return problem_; }
    /// "" on success, else the problem's text.
    std::string ToString() const { return failed_ ? problem_.ToString() : std::string(); }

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
    T& value() { return std::get<0>(v_); }
    const T& value() const { return std::get<0>(v_); }
    T& operator*() { return value(); }
    const T& operator*() const { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    /// Success, or the problem.
    Status status() const { return ok() ? Status() : Status(std::get<1>(v_)); }

private:
    std::variant<T, Problem> v_;
};

namespace detail {
[[noreturn]] void AssertFailed(const char* cond, const char* why, const char* file, int line);
}

}  // namespace hr

#ifdef NDEBUG
#define HR_ASSERT(cond, why) ((void)0)
#else
#define HR_ASSERT(cond, why) ((cond) ? (void)0 : ::hr::detail::AssertFailed(#cond, why, __FILE__, __LINE__))
#endif
