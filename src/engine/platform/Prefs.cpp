// The settings store's memory, its JSON file and the crash-safe write.
//
// File shape: {"version": 1, "int": {...}, "float": {...}, "string": {...}}, keys sorted. Anything else
// (bad JSON, another version, an unknown section, a value of the wrong type, a key in two sections)
// counts as corrupt: the file is renamed aside, never deleted, so a player's progress can still be
// rescued by hand. What can be trusted is kept: every well-formed value of the typed sections (for
// a file cut short or broken mid-way, those complete before the break), and the store writes them
// back at once; only the bad part reads as defaults. A file that is not a store at all (another
// version, no version, not an object) keeps nothing. Saving writes `<path>.tmp`, syncs it, renames it over the file and syncs the folder,
// so a kill at any moment leaves either the old file or the new one.
//
// Non-finite floats have no JSON number, so they are written as the strings "NaN", "Infinity" and
// "-Infinity" in the float section. Nothing here throws: parsing goes through the non-throwing
// ParseJson, and dumping replaces bad UTF-8.
#include "platform/Prefs.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <map>
#include <variant>

#include "core/Log.h"
#include "reflect/Json.h"

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace hr {

namespace {

using Value = std::variant<int, float, std::string>;
using Values = std::map<std::string, Value>;

struct Store {
    Values values;
    std::string path;            // empty while no file is attached
    bool dirty = false;          // changed since the last successful write
    std::string lastWriteError;  // the failure already reported, so a retry every frame logs once
    bool written = false;        // a write reached the file since TakeWritten() last looked
};

Store& S() {
    static Store store;
    return store;
}

std::string ErrnoText(int err) { return std::strerror(err); }

// Floats compare by their bits: setting the same value twice is no change, and NaN equals itself.
bool SameValue(const Value& a, const Value& b) {
    const float* fa = std::get_if<float>(&a);
    const float* fb = std::get_if<float>(&b);
    if (fa && fb) return std::memcmp(fa, fb, sizeof(float)) == 0;
    return a == b;
}

void Put(const std::string& key, Value value) {
    Store& s = S();
    auto it = s.values.find(key);
    if (it != s.values.end() && SameValue(it->second, value)) return;
    s.values[key] = std::move(value);
    s.dirty = true;
}

// ---- reading -----------------------------------------------------------------------------------

enum class ReadResult { Missing, Read, Failed };

ReadResult ReadWholeFile(const std::string& path, std::string& bytes, std::string& error) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return ReadResult::Missing;
        error = "cannot open it: " + ErrnoText(errno);
        return ReadResult::Failed;
    }
    char buffer[16384];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            bytes.append(buffer, static_cast<size_t>(n));
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            error = "cannot read it: " + ErrnoText(errno);
            ::close(fd);
            return ReadResult::Failed;
        }
    }
    ::close(fd);
    return ReadResult::Read;
}

bool ReadInt(const Json& v, Value& out) {
    if (v.is_number_unsigned()) {
        auto u = v.get<Json::number_unsigned_t>();
        if (u > static_cast<Json::number_unsigned_t>(INT_MAX)) return false;
        out = static_cast<int>(u);
        return true;
    }
    if (!v.is_number_integer()) return false;
    auto i = v.get<Json::number_integer_t>();
    if (i < INT_MIN || i > INT_MAX) return false;
    out = static_cast<int>(i);
    return true;
}

bool ReadFloat(const Json& v, Value& out) {
    if (v.is_string()) {
        const auto& text = v.get_ref<const std::string&>();
        if (text == "NaN")
            out = std::numeric_limits<float>::quiet_NaN();
        else if (text == "Infinity")
            out = std::numeric_limits<float>::infinity();
        else if (text == "-Infinity")
            out = -std::numeric_limits<float>::infinity();
        else
            return false;
        return true;
    }
    if (!v.is_number()) return false;
    double d = v.get<double>();
    if (!(std::fabs(d) <= FLT_MAX)) return false;  // would not fit a float
    out = static_cast<float>(d);
    return true;
}

bool ReadString(const Json& v, Value& out) {
    if (!v.is_string()) return false;
    out = v.get<std::string>();
    return true;
}

using ValueReader = bool (*)(const Json&, Value&);

// A bad value as it appears in the file, cut short so that one line stays one readable line.
std::string Excerpt(const Json& v) {
    std::string text = v.dump();
    return text.size() <= 40 ? text : text.substr(0, 37) + "...";
}

// Keeps the first problem met; later ones are left out of the one line that reports the file.
void Note(Status& problem, Status what) {
    if (problem) problem = std::move(what);
}

// A key found in two sections could be either: neither is trusted.
void AddValue(const std::string& file, const std::string& section, const std::string& key, Value value,
              Values& values, std::map<std::string, std::string>& sectionOf, Status& problem) {
    auto [it, added] = sectionOf.emplace(key, section);
    if (added) {
        values.emplace(key, std::move(value));
    } else if (it->second != section) {
        values.erase(key);
        Note(problem, Status::Fail(file, section + "." + key, "key \"" + key + "\" appears in more than one section"));
    }
}

// One typed section into `values`, skipping the values that do not read; notes what was wrong.
void ReadSection(const std::string& file, const std::string& name, const Json& section, ValueReader read,
                 Values& values, std::map<std::string, std::string>& sectionOf, Status& problem) {
    if (!section.is_object()) {
        Note(problem, Status::Fail(file, name, "section \"" + name + "\" is not an object"));
        return;
    }
    for (const auto& [key, json] : section.items()) {
        Value value;
        if (read(json, value))
            AddValue(file, name, key, std::move(value), values, sectionOf, problem);
        else
            Note(problem, Status::Fail(file, name + "." + key, "\"" + name + "\" value of \"" + key + "\" is " + Excerpt(json)));
    }
}

ValueReader ReaderOf(const std::string& section) {
    if (section == "int") return ReadInt;
    if (section == "float") return ReadFloat;
    if (section == "string") return ReadString;
    return nullptr;
}

// Collects the values of the typed sections of a file that is not valid JSON, up to the place
// where it breaks. A value counts once the comma or brace after it has been read: a number cut
// short by the end of the file would otherwise come back as a smaller, wrong number.
struct SalvageListener : Json::json_sax_t {
    Values values;
    std::map<std::string, std::string> sectionOf;
    std::string file;
    Status problem;  // a key in two sections, noted on the way

    bool null() override { return Take(Json()); }
    bool boolean(bool b) override { return Take(Json(b)); }
    bool number_integer(number_integer_t i) override { return Take(Json(i)); }
    bool number_unsigned(number_unsigned_t u) override { return Take(Json(u)); }
    bool number_float(number_float_t f, const string_t&) override { return Take(Json(f)); }
    bool string(string_t& t) override { return Take(Json(t)); }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return Open(); }
    bool start_array(std::size_t) override { return Open(); }
    bool end_object() override {
        if (skipDepth_ == 0 && depth_ == 2) Commit();
        return Close();
    }
    bool end_array() override { return Close(); }
    bool key(string_t& k) override {
        if (skipDepth_ > 0) return true;
        if (depth_ == 1) section_ = k;
        if (depth_ == 2) {
            Commit();  // the comma before this key ended the last value
            entry_ = k;
        }
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const Json::exception&) override { return false; }

private:
    int depth_ = 0;
    int skipDepth_ = 0;  // > 0 while inside a nested value, which no section holds
    std::string section_, entry_;
    bool pending_ = false;
    Value value_;

    bool Take(const Json& v) {
        if (skipDepth_ > 0 || depth_ != 2) return true;
        ValueReader read = ReaderOf(section_);
        pending_ = read && read(v, value_);
        return true;
    }
    void Commit() {
        if (pending_) AddValue(file, section_, entry_, std::move(value_), values, sectionOf, problem);
        pending_ = false;
    }
    bool Open() {
        pending_ = false;  // a nested value in place of a value is no value
        if (skipDepth_ > 0 || depth_ >= 2)
            ++skipDepth_;
        else
            ++depth_;
        return true;
    }
    bool Close() {
        if (skipDepth_ > 0)
            --skipDepth_;
        else
            --depth_;
        return true;
    }
};

// The file's values into `values`, or what is wrong with it (the first problem, with its place);
// `values` then holds what could be kept.
Status ParseStore(const std::string& bytes, const std::string& file, Values& values) {
    Json doc;
    if (Status parsed = ParseJson(bytes, file, doc); !parsed) {
        SalvageListener salvage;
        salvage.file = file;
        Json::sax_parse(bytes, &salvage);
        values = std::move(salvage.values);
        return parsed;
    }
    if (!doc.is_object()) return Status::Fail(file, "", "the top level is not an object");
    const auto version = doc.find("version");
    if (version == doc.end()) return Status::Fail(file, "", "it has no version");
    if (!version->is_number_integer() || version->get<Json::number_integer_t>() != 1)
        return Status::Fail(file, "version", "unsupported version " + Excerpt(*version));
    Status problem;
    std::map<std::string, std::string> sectionOf;
    for (const auto& [name, section] : doc.items()) {
        if (name == "version") continue;
        if (ValueReader read = ReaderOf(name))
            ReadSection(file, name, section, read, values, sectionOf, problem);
        else
            Note(problem, Status::Fail(file, name, "unknown section \"" + name + "\""));
    }
    return problem;
}

// ---- moving a bad file aside -------------------------------------------------------------------

std::string TimeStamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

bool Exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

std::string FreeAsideName(const std::string& path) {
    const std::string base = path + ".corrupt-" + TimeStamp();
    std::string name = base;
    for (int n = 2; Exists(name); ++n) name = base + "-" + std::to_string(n);
    return name;
}

// Reports the bad file in one line and renames it out of the way; false when it could not be moved,
// in which case we must not write over it.
bool MoveAside(const std::string& path, const Problem& bad, size_t kept) {
    const std::string problem = bad.place.empty() ? bad.message : bad.place + ": " + bad.message;
    const std::string aside = FreeAsideName(path);
    std::error_code ec;
    fs::rename(path, aside, ec);
    if (ec) {
        Log("Prefs: " + path + " is corrupt (" + problem + ") and cannot be moved aside (" + ec.message() +
            "); settings will not be saved this run");
        return false;
    }
    Log("Prefs: " + path + " is corrupt (" + problem + "); moved it to " + aside +
        (kept == 0 ? " and starting empty" : "; kept " + std::to_string(kept) + " of its values, the rest read as defaults"));
    return true;
}

// ---- writing -----------------------------------------------------------------------------------

Json FloatJson(float f) {
    if (std::isnan(f)) return "NaN";
    if (std::isinf(f)) return f > 0 ? "Infinity" : "-Infinity";
    return static_cast<double>(f);  // a double prints with enough digits to come back bit-exact
}

std::string Serialise(const Values& values) {
    Json doc = {
        {"version", 1}, {"int", Json::object()}, {"float", Json::object()}, {"string", Json::object()}};
    for (const auto& [key, value] : values) {
        if (const int* i = std::get_if<int>(&value))
            doc["int"][key] = *i;
        else if (const float* f = std::get_if<float>(&value))
            doc["float"][key] = FloatJson(*f);
        else
            doc["string"][key] = std::get<std::string>(value);
    }
    return doc.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

bool WriteAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Makes the rename itself durable. A folder that cannot be synced (some file systems refuse) still
// holds the new file, so this is best effort rather than a failed save.
void SyncFolderOf(const std::string& path) {
    std::string folder = fs::path(path).parent_path().string();
    if (folder.empty()) folder = ".";
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Replaces the file at `path` with `bytes` so that a kill or power cut at any moment leaves either
// the old or the new content. A stale temporary from an earlier kill is simply truncated.
bool WriteAtomically(const std::string& path, const std::string& bytes, std::string& error) {
    const std::string tmp = path + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot create " + tmp + ": " + ErrnoText(errno);
        return false;
    }
    const char* step = nullptr;
    if (!WriteAll(fd, bytes))
        step = "writing";
    else if (::fsync(fd) != 0)
        step = "syncing";
    int err = errno;
    if (::close(fd) != 0 && !step) {
        step = "closing";
        err = errno;
    }
    if (!step && ::rename(tmp.c_str(), path.c_str()) != 0) {
        step = "renaming";
        err = errno;
    }
    if (step) {
        error = std::string(step) + " " + tmp + ": " + ErrnoText(err);
        ::unlink(tmp.c_str());
        return false;
    }
    SyncFolderOf(path);
    return true;
}

}  // namespace

// ---- the store ---------------------------------------------------------------------------------

Status Prefs::Open(const std::string& filePath) {
    if (!S().path.empty()) Close();
    ResetForTests();
    const fs::path folder = fs::path(filePath).parent_path();
    std::error_code ec;
    if (!folder.empty() && !fs::is_directory(folder, ec)) fs::create_directories(folder, ec);
    if (ec) {
        Status unusable = Status::Fail(filePath, "", "cannot create the folder " + folder.string() + " (" +
                                                         ec.message() + "); settings will not be saved this run");
        Log("Prefs: " + unusable.ToString());
        return unusable;
    }

    std::string bytes, error;
    ReadResult read = ReadWholeFile(filePath, bytes, error);
    Values values;
    Status parsed = read == ReadResult::Read     ? ParseStore(bytes, filePath, values)
                    : read == ReadResult::Failed ? Status::Fail(filePath, "", error)
                                                 : Status();
    const bool corrupt = !parsed;
    // A bad file is kept aside for rescue by hand; the store starts with what could be read from it.
    if (corrupt && !MoveAside(filePath, parsed.problem(), values.size()))
        return Status::Fail(filePath, "", "corrupt and cannot be moved aside; settings will not be saved this run");
    S().values = std::move(values);
    S().path = filePath;
    // The good values go back into a sound file at once; the bad one is kept aside.
    S().dirty = corrupt && !S().values.empty();
    return {};
}

Status Prefs::Check(const std::string& text, const std::string& file) {
    Values values;
    return ParseStore(text, file, values);
}

std::string Prefs::DefaultDataDir() {
    // Per the XDG rules a relative XDG_DATA_HOME is ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/holdrun";
    const char* home = std::getenv("HOME");
    if (home && home[0]) return std::string(home) + "/.local/share/holdrun";
    return "holdrun";  // no home at all: next to wherever we were started
}

int Prefs::GetInt(const std::string& key, int defaultValue) {
    auto it = S().values.find(key);
    const int* v = it == S().values.end() ? nullptr : std::get_if<int>(&it->second);
    return v ? *v : defaultValue;
}

float Prefs::GetFloat(const std::string& key, float defaultValue) {
    auto it = S().values.find(key);
    const float* v = it == S().values.end() ? nullptr : std::get_if<float>(&it->second);
    return v ? *v : defaultValue;
}

std::string Prefs::GetString(const std::string& key, const std::string& defaultValue) {
    auto it = S().values.find(key);
    const std::string* v = it == S().values.end() ? nullptr : std::get_if<std::string>(&it->second);
    return v ? *v : defaultValue;
}

void Prefs::SetInt(const std::string& key, int value) { Put(key, value); }
void Prefs::SetFloat(const std::string& key, float value) { Put(key, value); }
void Prefs::SetString(const std::string& key, const std::string& value) { Put(key, value); }

bool Prefs::HasKey(const std::string& key) { return S().values.count(key) > 0; }

void Prefs::DeleteKey(const std::string& key) {
    if (S().values.erase(key) > 0) S().dirty = true;
}

void Prefs::DeleteAll() {
    if (S().values.empty()) return;
    S().values.clear();
    S().dirty = true;
}

bool Prefs::Save() {
    Store& s = S();
    if (s.path.empty()) return false;
    if (!s.dirty) return true;
    std::string error;
    if (!WriteAtomically(s.path, Serialise(s.values), error)) {
        if (error != s.lastWriteError) Log("Prefs: cannot save " + s.path + ": " + error + " (will retry)");
        s.lastWriteError = error;
        return false;
    }
    if (!s.lastWriteError.empty()) Log("Prefs: saved " + s.path + " after earlier failures");
    s.lastWriteError.clear();
    s.dirty = false;
    s.written = true;
    return true;
}

void Prefs::FlushIfDirty() {
    if (S().dirty && !S().path.empty()) Save();
}

bool Prefs::TakeWritten() {
    bool written = S().written;
    S().written = false;
    return written;
}

void Prefs::Close() {
    FlushIfDirty();
    ResetForTests();
}

void Prefs::ResetForTests() { S() = Store{}; }

}  // namespace hr
