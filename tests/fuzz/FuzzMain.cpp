// A seeded mutation loop for the fuzz targets where libFuzzer is not at hand (g++ builds, and the
// short runs CTest makes under the sanitizers). It takes libFuzzer's flags, so one command line
// serves both:
//
//   fuzz_scene [-runs=N] [-seed=S] [-max_len=BYTES] [-timeout=SECONDS] CORPUS_DIR_OR_FILE...
//
// Every corpus file runs once as it is, then N inputs made from them. Half the mutations work on the
// text: bytes flipped, set, cut, repeated or inserted, numbers swapped for ones that sit on the edges
// of what fields hold, quoted words swapped for others met in the corpus, and halves of two inputs
// joined. The other half work on the JSON document, so the inputs get past the parser and into the
// readers: a value swapped for an edge number, a corpus word, another type or a piece of another
// input; an element or key dropped or repeated. Every input a reader takes, and one in sixteen of those
// that still parse, joins the pool the next ones are made from. A crash or a broken promise ends the program (the
// sanitizers report it) and writes the input that did it to fuzz-crash-input.json; an input that
// takes longer than the timeout is written to fuzz-slow-input.json and ends it too.
#include <algorithm>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {
bool g_accepted = false;            // the reader took the input now running (the targets say so)
const std::string* g_running = nullptr;  // the input now running, written out when it crashes
}
extern "C" void HrFuzzAccepted() { g_accepted = true; }
// Called by the sanitizers before they end the program; absent without them.
extern "C" __attribute__((weak)) void __sanitizer_set_death_callback(void (*callback)());

namespace {

// Only async-signal-safe calls: this runs from a signal handler or the sanitizers' death callback.
void WriteCrashInput() {
    const std::string* input = g_running;
    if (!input) return;
    g_running = nullptr;
    int fd = ::open("fuzz-crash-input.json", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return;
    for (size_t done = 0; done < input->size();) {
        ssize_t n = ::write(fd, input->data() + done, input->size() - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    ::close(fd);
    const char note[] = "fuzz: the input that crashed is in fuzz-crash-input.json\n";
    (void)!::write(2, note, sizeof note - 1);
}

void OnFatalSignal(int sig) {
    WriteCrashInput();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

}  // namespace

namespace {

using Bytes = std::string;

const char* const kNumbers[] = {"0", "-0", "1", "-1", "0.5", "1e-45", "1e-320", "3.4028235e38", "3.5e38", "1e39",
                                "1e300", "1e309", "2147483647", "2147483648", "-2147483648", "-2147483649",
                                "4294967296", "9223372036854775807", "9223372036854775808", "18446744073709551615",
                                "18446744073709551616", "1024", "1025", "1e6", "255", "256", "31", "32", "-32"};
const char* const kTokens[] = {"{", "}", "[", "]", ",", ":", "\"", "null", "true", "false", "[]", "{}", "\"\"",
                               "[[", "]]", "{\"", "\\u0000", "\\ud800", "\xc3\x28", "\xff", " ", "\n"};

struct Options {
    long runs = 10000;
    uint32_t seed = 1;
    size_t maxLen = 64 * 1024;
    double timeout = 10;
    std::vector<std::string> corpus;
};

bool Flag(const char* arg, const char* name, std::string* value) {
    size_t n = std::strlen(name);
    if (std::strncmp(arg, name, n) != 0 || arg[n] != '=') return false;
    *value = arg + n + 1;
    return true;
}

Options Parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string v;
        if (Flag(argv[i], "-runs", &v)) o.runs = std::stol(v);
        else if (Flag(argv[i], "-seed", &v)) o.seed = static_cast<uint32_t>(std::stoul(v));
        else if (Flag(argv[i], "-max_len", &v)) o.maxLen = std::stoul(v);
        else if (Flag(argv[i], "-timeout", &v)) o.timeout = std::stod(v);
        else if (argv[i][0] == '-') std::fprintf(stderr, "fuzz: ignoring %s\n", argv[i]);
        else o.corpus.push_back(argv[i]);
    }
    return o;
}

Bytes ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<Bytes> LoadCorpus(const std::vector<std::string>& places) {
    std::vector<std::filesystem::path> files;
    for (const std::string& place : places) {
        if (std::filesystem::is_directory(place)) {
            for (const auto& e : std::filesystem::directory_iterator(place))
                if (e.is_regular_file()) files.push_back(e.path());
        } else {
            files.push_back(place);
        }
    }
    std::sort(files.begin(), files.end());  // the same order everywhere, for the same run from a seed
    std::vector<Bytes> out;
    for (const auto& f : files) out.push_back(ReadAll(f));
    return out;
}

// Every quoted word of the corpus, to swap into inputs.
std::vector<Bytes> Words(const std::vector<Bytes>& corpus) {
    std::vector<Bytes> words;
    for (const Bytes& b : corpus)
        for (size_t i = 0; i < b.size(); ++i) {
            if (b[i] != '"') continue;
            size_t end = b.find('"', i + 1);
            if (end == Bytes::npos || end - i > 40) break;
            words.push_back(b.substr(i, end - i + 1));
            i = end;
        }
    return words;
}

using Json = nlohmann::ordered_json;

Json ParseOrDiscard(const Bytes& b) { return Json::parse(b, nullptr, /*allow_exceptions=*/false); }

class Mutator {
public:
    Mutator(uint32_t seed, const std::vector<Bytes>& words) : rng_(seed), words_(words) {}

    size_t Below(size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<size_t>(0, n - 1)(rng_); }

    void Mutate(Bytes& b, const std::vector<Bytes>& pool) {
        if (Below(2) == 0 && MutateJson(b, pool)) return;
        switch (Below(9)) {
            case 0:
                if (!b.empty()) b[Below(b.size())] ^= static_cast<char>(1u << Below(8));
                break;
            case 1:
                if (!b.empty()) b[Below(b.size())] = "{}[]:,\"0123456789.-e+ ntrufals\\"[Below(31)];
                break;
            case 2: {
                size_t at = Below(b.size() + 1);
                b.erase(at, Below(std::min<size_t>(b.size() - at, 64) + 1));
                break;
            }
            case 3: {
                if (b.empty()) break;
                size_t from = Below(b.size()), len = Below(std::min<size_t>(b.size() - from, 256)) + 1;
                b.insert(Below(b.size() + 1), b.substr(from, len));
                break;
            }
            case 4: b.insert(Below(b.size() + 1), kTokens[Below(std::size(kTokens))]); break;
            case 5: SwapNumber(b); break;
            case 6: SwapWord(b); break;
            case 7: {
                const Bytes& other = pool[Below(pool.size())];
                b = b.substr(0, Below(b.size() + 1)) + other.substr(Below(other.size() + 1));
                break;
            }
            default: b.insert(Below(b.size() + 1), kNumbers[Below(std::size(kNumbers))]); break;
        }
    }

private:
    // Every value in a document, depth first, for picking one.
    static void Collect(Json& j, std::vector<Json*>& out) {
        out.push_back(&j);
        if (j.is_structured())
            for (auto& child : j) Collect(child, out);
    }

    Json Replacement(const std::vector<Bytes>& pool) {
        switch (Below(6)) {
            case 0: return Json::parse(kNumbers[Below(std::size(kNumbers))], nullptr, false);
            case 1:
                if (!words_.empty()) return Json::parse(words_[Below(words_.size())], nullptr, false);
                return "";
            case 2: {
                const Json kinds[] = {nullptr, true, false, Json::array(), Json::object(), "", 0};
                return kinds[Below(std::size(kinds))];
            }
            default: {  // a piece of another input
                Json other = ParseOrDiscard(pool[Below(pool.size())]);
                if (other.is_discarded()) return nullptr;
                std::vector<Json*> values;
                Collect(other, values);
                return *values[Below(values.size())];
            }
        }
    }

    bool MutateJson(Bytes& b, const std::vector<Bytes>& pool) {
        Json doc = ParseOrDiscard(b);
        if (doc.is_discarded()) return false;
        std::vector<Json*> values;
        Collect(doc, values);
        Json& at = *values[Below(values.size())];
        const size_t n = at.is_structured() ? at.size() : 0;
        switch (Below(4)) {
            case 0:  // drop an element or a key
                if (n == 0) return false;
                if (at.is_array()) at.erase(Below(n));
                else at.erase(std::next(at.begin(), static_cast<long>(Below(n))).key());
                break;
            case 1:  // repeat an element, or give a key of one object to this one
                if (at.is_array() && n > 0) {
                    Json copy = at[Below(n)];
                    at.insert(at.begin() + static_cast<long>(Below(n + 1)), std::move(copy));
                } else if (at.is_object() && !words_.empty()) {
                    Json key = Json::parse(words_[Below(words_.size())], nullptr, false);
                    if (!key.is_string()) return false;
                    at[key.get<std::string>()] = Replacement(pool);
                } else {
                    return false;
                }
                break;
            default: at = Replacement(pool); break;
        }
        b = doc.dump(Below(2) == 0 ? -1 : 1);
        return true;
    }

    void SwapNumber(Bytes& b) {
        size_t at = Below(b.size() + 1);
        size_t start = b.find_first_of("-0123456789", at);
        if (start == Bytes::npos) start = b.find_first_of("-0123456789");
        if (start == Bytes::npos) return;
        size_t end = b.find_first_not_of("-+.eE0123456789", start);
        b.replace(start, (end == Bytes::npos ? b.size() : end) - start, kNumbers[Below(std::size(kNumbers))]);
    }
    void SwapWord(Bytes& b) {
        if (words_.empty()) return;
        size_t start = b.find('"', Below(b.size() + 1));
        if (start == Bytes::npos) return;
        size_t end = b.find('"', start + 1);
        if (end == Bytes::npos) return;
        b.replace(start, end - start + 1, words_[Below(words_.size())]);
    }

    std::mt19937 rng_;
    const std::vector<Bytes>& words_;
};

}  // namespace

int main(int argc, char** argv) {
    Options o = Parse(argc, argv);
    for (int sig : {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL}) std::signal(sig, OnFatalSignal);
    if (__sanitizer_set_death_callback) __sanitizer_set_death_callback(WriteCrashInput);
    std::vector<Bytes> pool = LoadCorpus(o.corpus);
    if (pool.empty()) pool.push_back("{}");
    const size_t seeds = pool.size();
    const std::vector<Bytes> words = Words(pool);
    Mutator mutator(o.seed, words);
    using Clock = std::chrono::steady_clock;
    double slowest = 0;
    auto run = [&](const Bytes& input) {
        g_accepted = false;
        g_running = &input;
        auto t0 = Clock::now();
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
        g_running = nullptr;
        double s = std::chrono::duration<double>(Clock::now() - t0).count();
        slowest = std::max(slowest, s);
        if (s > o.timeout) {
            std::ofstream("fuzz-slow-input.json", std::ios::binary) << input;
            std::fprintf(stderr, "fuzz: an input took %.1f s (over %.1f s); written to fuzz-slow-input.json\n", s, o.timeout);
            std::exit(1);
        }
    };
    auto start = Clock::now();
    for (size_t i = 0; i < seeds; ++i) run(pool[i]);
    for (long i = 0; i < o.runs; ++i) {
        Bytes input = pool[mutator.Below(pool.size())];
        for (size_t k = 0, n = 1 + mutator.Below(mutator.Below(2) == 0 ? 1 : 4); k < n; ++k) mutator.Mutate(input, pool);
        if (input.size() > o.maxLen) input.resize(o.maxLen);
        run(input);
        if (g_accepted || (i % 16 == 0 && !ParseOrDiscard(input).is_discarded())) {
            if (pool.size() < 512) pool.push_back(input);
            else pool[seeds + mutator.Below(pool.size() - seeds)] = input;
        }
    }
    double total = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("%s: %ld inputs and %zu corpus files in %.1f s (slowest %.1f ms), no crash\n", argv[0], o.runs, seeds,
                total, slowest * 1000);
    return 0;
}
