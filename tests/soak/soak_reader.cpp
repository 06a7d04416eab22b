// A long read of issue six on the fake platform at full speed: a scripted
// reader goes round and round the whole magazine until FRAMES frames have
// been shown, then quits with the emergency keys. One round opens every
// article from the menu (scrolled to with the arrow keys), pages it to its
// end and back and leaves it; on the way it switches songs with F1 to F3 and
// through the selector (from the contents and from an article), stops and
// restarts the music with F4, and opens the quit quiz and answers "stay".
// A round ends where it began: first song, music on, list at the top.
//
//   qrx_soak ISSUE_DIR FRAMES [ROUTE_FILE]
//
// Checks: the viewer ends with status 0 and no message; every article opens
// every round; the process's memory high-water mark (the highest resident
// memory at any frame) after the last round equals the one after the first
// (skipped under AddressSanitizer,
// whose quarantine holds freed memory back on purpose; there the sanitizers
// check leaks and errors themselves at the end). Prints the figures.
//
// ROUTE_FILE gets one round's key presses with their times on the 60 Hz
// frame clock, counted from the first snapshot of the contents: lines
// "MILLISECONDS KEY HOLD_MILLISECONDS" (a hold of 0 is a tap), KEY an X key
// name; "MILLISECONDS play MODULE" where a song starts from its beginning;
// and a last line "MILLISECONDS end". The window soak replays it.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/fake/fake_platform.h"
#include "tests/support/files.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/viewer_support.h"
#include "viewer/music/music.h"
#include "viewer/shell/contents_menu.h"
#include "viewer/shell/issue_content.h"
#include "viewer/shell/keyboard.h"
#include "viewer/shell/startup.h"

#if defined(__SANITIZE_ADDRESS__)
#define SOAK_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SOAK_ASAN 1
#endif
#endif

namespace {

[[noreturn]] void fail(const std::string& why) {
    std::fprintf(stderr, "soak: FAIL: %s\n", why.c_str());
    std::exit(1);
}

// Resident memory now, in kB (the second field of /proc/self/statm, pages).
long resident_kb() {
    static const long page_kb = ::sysconf(_SC_PAGESIZE) / 1024;
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    long size = 0, resident = -1;
    if (f != nullptr) {
        if (std::fscanf(f, "%ld %ld", &size, &resident) != 2) resident = -1;
        std::fclose(f);
    }
    return resident * page_kb;
}

long status_kb(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const size_t n = std::strlen(field);
    while (std::getline(in, line))
        if (line.compare(0, n, field) == 0 && line.size() > n && line[n] == ':') return std::atol(line.c_str() + n + 1);
    return -1;
}

const char* x_name(int key) {
    switch (key) {
        case KEY_UP: return "Up";
        case KEY_DOWN: return "Down";
        case KEY_LEFT: return "Left";
        case KEY_RIGHT: return "Right";
        case KEY_PAGE_UP: return "Page_Up";
        case KEY_RETURN: return "Return";
        case KEY_ESCAPE: return "Escape";
        case KEY_M: return "m";
        case KEY_F1: return "F1";
        case KEY_F2: return "F2";
        case KEY_F3: return "F3";
        case KEY_F4: return "F4";
        default: return "?";
    }
}

// Where the contents list comes to rest from position p at speed v when no
// key is held: the menu's own slowing down, 0.2 a frame, stopped below 0.2.
float resting_position(float p, float v) {
    for (;;) {
        if (v > 0.0f) v -= 0.2f;
        if (v < 0.0f) v += 0.2f;
        if (v > -0.2f && v < 0.2f) return p;
        p += v;
    }
}

// The row the menu's bar selects at position p: over a header or the
// picture row it drops to the next row.
int selected_row(float p) {
    const int k = static_cast<int>(p) / 60;
    if (k < CONTENTS_ROWS && (contents_table[k].kind == CONTENTS_HEADER || contents_table[k].kind == CONTENTS_PICTURE))
        return k + 1;
    return k;
}

// The reader: a queue of steps, each called on every keyboard snapshot
// until it says it is done. A step fills the snapshot's held keys.
class Reader {
public:
    using Step = std::function<bool(KeySnapshot&)>;

    void add(Step s) { plan_.push_back(std::move(s)); }

    // Held for one snapshot, then `rest` snapshots with nothing held. The
    // rest is long enough for a screen that is built between two snapshots
    // (the contents list after an article) to be reading again before the
    // next key, also when the window soak replays the presses in real time.
    void tap(std::initializer_list<int> keys, int rest = 20) {
        std::vector<int> held(keys);
        auto n = std::make_shared<int>(0);
        add([this, held, rest, n](KeySnapshot& s) {
            if (*n > rest) return false;
            if ((*n)++ == 0) hold(s, held);
            return true;
        });
    }

    // Brings the bar to `row` with the keys: Page Up until the list rests
    // at its top, Down until it would come to rest inside the row, then
    // nothing until it has. A row of -1 is the top itself.
    void seek(int row) {
        auto phase = std::make_shared<int>(0);
        add([this, row, phase](KeySnapshot& s) {
            const float aim = 60.0f * static_cast<float>(row) + 25.0f;
            if (*phase == 0) {
                if (scroll_position != 0.0f || scroll_speed != 0.0f) {
                    hold(s, {KEY_PAGE_UP});
                    return true;
                }
                *phase = row < 0 ? 2 : 1;
            }
            if (*phase == 1) {
                if (resting_position(scroll_position, scroll_speed) < aim) {
                    hold(s, {KEY_DOWN});
                    return true;
                }
                *phase = 2;
            }
            if (scroll_speed != 0.0f) return true;
            if (row >= 0 && selected_row(scroll_position) != row)
                fail("the keys brought the bar to row " + std::to_string(selected_row(scroll_position)) + ", not " +
                     std::to_string(row));
            return false;
        });
    }

    // Right until a press no longer slides the view (the article's end),
    // then Left until the first page, then Escape. After each press a few
    // snapshots rest, so that in real time the next press does not come
    // while the view still slides.
    void page_through(int row) {
        struct State {
            int direction = 0;  // 0 on, 1 back, 2 done
            long presents_at_press = -1;
            int rest = 0;
        };
        auto state = std::make_shared<State>();
        add([this, row, state](KeySnapshot& s) {
            State& st = *state;
            if (st.presents_at_press >= 0) {
                const bool slid = fake.presents - st.presents_at_press > 2;
                st.presents_at_press = -1;
                if (st.direction == 0 && slid) ++pages_[static_cast<size_t>(row)];
                if (!slid) ++st.direction;
                st.rest = 6;
            }
            if (st.rest > 0) {
                --st.rest;
                return true;
            }
            if (st.direction == 2) return false;
            hold(s, {st.direction == 0 ? KEY_RIGHT : KEY_LEFT});
            st.presents_at_press = fake.presents;
            return true;
        });
        tap({KEY_ESCAPE}, 30);
    }

    // Nothing held for `reads` snapshots.
    void rest(int reads) { tap({}, reads - 1); }

    void open(int row) {
        seek(row);
        add([this, row](KeySnapshot&) {
            ++opened_[static_cast<size_t>(row)];
            return false;
        });
        tap({KEY_RETURN});
    }

    // Called by the fake keyboard on every snapshot.
    void read(KeySnapshot& s) {
        ++reads_;
        s = KeySnapshot{};
        held_now_.clear();
        for (;;) {
            while (!plan_.empty() && !plan_.front()(s)) plan_.erase(plan_.begin());
            if (!plan_.empty()) break;
            if (quitting_) fail("the viewer went on after the emergency keys");
            at_end_of_plan();
        }
        note_changes();
    }

    // The emergency keys, held until the viewer ends.
    void quit() {
        add([this](KeySnapshot& s) {
            quitting_ = true;
            hold(s, {KEY_RCONTROL, KEY_RALT, KEY_X});
            return true;
        });
    }

    // A song started playing (a switch, or F4 restarting it).
    void note_play(const std::string& module) {
        if (recording_) route_.push_back(std::to_string((fake.clock_us - start_us_) / 1000) + " play " + module);
    }

    // Called when the plan has run out, to plan more.
    std::function<void()> at_end_of_plan;

    // Route recording: on while the first round runs.
    void record(bool on) {
        recording_ = on;
        if (on) start_us_ = fake.clock_us;
    }
    void write_route(const std::string& path, uint64_t end_us) const {
        std::ofstream out(path);
        for (const auto& line : route_) out << line << "\n";
        out << (end_us - start_us_) / 1000 << " end\n";
        if (!out) fail("cannot write " + path);
    }

    std::vector<int> opened_ = std::vector<int>(CONTENTS_ROWS, 0);
    std::vector<int> pages_ = std::vector<int>(CONTENTS_ROWS, 0);

private:
    void hold(KeySnapshot& s, const std::vector<int>& keys) {
        for (int k : keys) {
            s[static_cast<size_t>(k)] = 0x80;
            held_now_.push_back(k);
        }
    }

    // Presses and releases against the previous snapshot, as route lines.
    void note_changes() {
        for (int k : held_now_) {
            bool before = false;
            for (const auto& h : held_) before = before || h.key == k;
            if (!before) held_.push_back({k, fake.clock_us, reads_});
        }
        for (size_t i = 0; i < held_.size();) {
            bool still = false;
            for (int k : held_now_) still = still || k == held_[i].key;
            if (still) {
                ++i;
                continue;
            }
            if (recording_) {
                // Held for one snapshot only: a tap.
                const uint64_t ms = reads_ - held_[i].since_read == 1 ? 0 : (fake.clock_us - held_[i].since_us) / 1000;
                route_.push_back(std::to_string((held_[i].since_us - start_us_) / 1000) + " " + x_name(held_[i].key) +
                                 " " + std::to_string(ms));
            }
            held_.erase(held_.begin() + static_cast<long>(i));
        }
    }

    struct Held {
        int key;
        uint64_t since_us;
        long since_read;
    };
    long reads_ = 0;
    std::vector<Step> plan_;
    std::vector<int> held_now_;
    std::vector<Held> held_;
    bool quitting_ = false;
    bool recording_ = false;
    uint64_t start_us_ = 0;
    std::vector<std::string> route_;
};

// One round, from the contents at rest with the first song playing.
void plan_round(Reader& r) {
    std::vector<int> articles;
    for (int row = 0; row < CONTENTS_ROWS; ++row)
        if (contents_table[row].kind == CONTENTS_ARTICLE) articles.push_back(row);
    const size_t n = articles.size();
    r.rest(60);  // in real time the contents may still be built
    for (size_t i = 0; i < n; ++i) {
        const int row = articles[i];
        // Songs are counted from 0 here, as the viewer does.
        if (i == 1) r.tap({KEY_F2});                                              // song 1, from the contents
        if (i == 3) r.tap({KEY_ESCAPE}), r.tap({KEY_DOWN}), r.tap({KEY_RETURN});  // the quiz: "stay"
        if (i == 4) r.tap({KEY_M}), r.tap({KEY_RIGHT}), r.tap({KEY_RETURN});      // selector: song 1
        r.open(row);
        if (i == 2) r.tap({KEY_F1});                                         // song 0, in an article
        if (i == 6) r.tap({KEY_F4});                                         // music off, in an article
        if (i == 8) r.tap({KEY_M}), r.tap({KEY_LEFT}), r.tap({KEY_RETURN});  // selector in an article: song 0
        if (i == 9) r.tap({KEY_F4});                                         // music on
        if (i == 10) r.tap({KEY_F3});                                        // song 2
        if (i == 11) r.tap({KEY_F3});                                        // already current: nothing
        r.page_through(row);
    }
    r.tap({KEY_F1});  // back to the first song
    r.seek(-1);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: qrx_soak ISSUE_DIR FRAMES [ROUTE_FILE]\n");
        return 2;
    }
    const std::string archive = std::filesystem::absolute(std::string(argv[1]) + "/quorlix6.qrx").string();
    const long frames = std::atol(argv[2]);
    const std::string route = argc == 4 ? std::filesystem::absolute(argv[3]).string() : "";
    if (!std::filesystem::exists(archive)) fail("no issue at " + archive);

    qrxtest::ScratchFolder dir(qrxtest::Cwd::enter);
    std::filesystem::create_symlink(archive, "quorlix6.qrx");
    qrxtest::reset_everything();
    qrxtest::write_settings(dir.path(), Settings{0, 0, 0, 1});
    fake.idle_reads_left = std::numeric_limits<long>::max();  // the reader fills every snapshot

    // The fake's own records grow with every call; they are not the
    // viewer's memory and are emptied on every frame.
    // The high-water mark is kept here, from the resident memory at every
    // frame: the kernel's own (VmHWM) is brought up to date only now and
    // then. Every start of a song is noted for the route.
    Reader reader;
    long peak_kb = 0;
    fake.on_present = [&] {
        for (const std::string& call : fake.calls)
            if (call.rfind("BASS_MusicPlay", 0) == 0) reader.note_play(fake.playing_module);
        fake.calls.clear();
        fake.present_times.clear();
        peak_kb = std::max(peak_kb, resident_kb());
    };

    int rounds = 0;
    long peak_first = -1, peak_last = -1;
    long frames_first = 0;
    bool in_contents = false;
    fake.on_read = [&](KeySnapshot& s) {
        if (!in_contents) {
            // The intro has run; the first snapshot is the contents'.
            in_contents = true;
            reader.record(!route.empty());
            plan_round(reader);
        }
        reader.read(s);
    };
    reader.at_end_of_plan = [&] {
        {
            ++rounds;
            for (int row = 0; row < CONTENTS_ROWS; ++row)
                if (contents_table[row].kind == CONTENTS_ARTICLE && reader.opened_[static_cast<size_t>(row)] != rounds)
                    fail(std::string(contents_table[row].file) + " was not opened in round " + std::to_string(rounds));
            if (rounds == 1) {
                peak_first = peak_kb;
                frames_first = fake.presents;
                if (!route.empty()) reader.write_route(route, fake.clock_us);
                reader.record(false);
            }
            if (current_song != 0 || music_stopped != 0) fail("a round did not end on the first song playing");
            if (fake.presents >= frames) {
                peak_last = peak_kb;
                reader.quit();
            } else
                plan_round(reader);
        }
    };

    int status = 0;
    const qrxtest::FatalEnd end = qrxtest::run_to_end([&] { status = viewer_main(); });
    if (end.ended) status = end.status;
    const long hwm = status_kb("VmHWM");
    if (status != 0) fail("the viewer ended with status " + std::to_string(status));
    if (!fake.messages.empty()) fail("the viewer showed \"" + fake.messages.front().text + "\"");
    if (rounds < 2) fail("fewer than two rounds for " + std::to_string(frames) + " frames");

    int pages = 0;
    for (int p : reader.pages_) pages += p;
    std::printf("soak: %d rounds, %d frames (%ld in the first round), %d page slides forward, %lld s of frame clock\n",
                rounds, fake.presents, frames_first, pages,
                static_cast<long long>((fake.clock_us - 1000000) / 1000000));
    std::printf(
        "soak: resident memory at its highest %ld kB after the first round, %ld kB after the last"
        " (VmHWM %ld kB)\n",
        peak_first, peak_last, hwm);
#ifdef SOAK_ASAN
    std::printf("soak: the high-water marks are not compared under AddressSanitizer\n");
#else
    if (peak_last != peak_first) fail("the memory high-water mark moved after the first round");
#endif
    qrxtest::reset_everything();
    return 0;
}
