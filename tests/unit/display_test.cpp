// The display device on the fake platform: the layout decision, the row copy
// into a surface of any pitch, the lost-surface recovery and the vsync wait.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "common/settings.h"
#include "platform/fake/fake_platform.h"
#include "tests/support/viewer_support.h"
#include "viewer/graphics/pixels.h"
#include "viewer/shell/display.h"

using namespace qrxtest;

namespace {

// Drives the display code against the fake platform, which records calls and plays back chosen
// results. Most tests call open() for a mode, a primary surface and a patterned frame, then
// present the frame and examine the surface bytes, the call list or the counters. The fake, the
// settings, pixel_format and frame_buffer are globals, so everything is reset before and after a
// test.
class Display : public testing::Test {
protected:
    void SetUp() override { reset_everything(); }
    void TearDown() override { reset_everything(); }

    void open() {
        ASSERT_TRUE(set_display_mode(640, 480, 16));
        ASSERT_TRUE(create_primary_surface());
        // The pattern wraps at 16 bits, but two rows would have to be 512 apart to be equal.
        // Within 480 rows, a row copied to the wrong place is therefore noticed.
        for (size_t i = 0; i < 640 * 480; ++i) frame_buffer[i] = static_cast<uint16_t>(i * 7);
    }
};

// The colour masks the fake reports for the mode, whether the mode set must succeed, and the
// layout it must leave in pixel_format.
struct MaskCase {
    DisplayModeMasks masks;
    bool ok;
    int32_t format;
};

}  // namespace

TEST_F(Display, DecidesTheLayoutByTheRedMaskFirst) {
    // Red picks the candidate layout, and green and blue must then agree with it: red 0xF800 with
    // the green of 555 is refused. A refusal leaves the layout undecided.
    const MaskCase cases[] = {
        {{0xF800, 0x07E0, 0x001F}, true, PIXEL_FORMAT_565},
        {{0x7C00, 0x03E0, 0x001F}, true, PIXEL_FORMAT_555},
        {{0xF800, 0x03E0, 0x001F}, false, PIXEL_FORMAT_UNDECIDED},
        {{0x7C00, 0x07E0, 0x001F}, false, PIXEL_FORMAT_UNDECIDED},
        {{0xF800, 0x07E0, 0x003F}, false, PIXEL_FORMAT_UNDECIDED},
        {{0x00FF, 0xFF00, 0xFF0000}, false, PIXEL_FORMAT_UNDECIDED},
    };
    for (const MaskCase& c : cases) {
        reset_everything();
        fake.mode = c.masks;
        EXPECT_EQ(set_display_mode(640, 480, 16), c.ok) << std::hex << c.masks.red << " " << c.masks.green;
        EXPECT_EQ(pixel_format, c.format);
    }
}

TEST_F(Display, EachFailingStepFailsTheModeSet) {
    for (const char* step : {"display_create", "display_set_cooperative", "display_set_mode", "display_get_mode"}) {
        reset_everything();
        // An entry in results stands for the named call, so one step fails while the others
        // succeed.
        fake.results[step] = DISPLAY_ERR_GENERIC;
        EXPECT_FALSE(set_display_mode(640, 480, 16)) << step;
    }
    reset_everything();
    ASSERT_TRUE(set_display_mode(640, 480, 16));
    EXPECT_EQ(fake_call_index("display_set_mode(640,480,16)") >= 0, true);
}

TEST_F(Display, CopiesEachRowToTheStartOfAWiderSurfaceRow) {
    // A row of 640 16-bit pixels is 1280 bytes, so this pitch leaves 768 bytes of padding after it
    // that the copy must not touch.
    fake.surface_pitch = 2048;
    open();
    for (int mmx : {0, 1}) {
        settings.mmx = static_cast<uint8_t>(mmx);
        // Wiped before both passes, or the second copy routine could pass on bytes the first one
        // left.
        std::fill(fake.surface.begin(), fake.surface.end(), 0xAB);
        ASSERT_TRUE(present_frame());
        for (int r = 0; r < 480; r += 37) {
            const uint8_t* row = fake.surface.data() + r * 2048;
            EXPECT_EQ(std::memcmp(row, reinterpret_cast<uint8_t*>(frame_buffer) + r * 1280, 1280), 0) << r;
            for (int i = 1280; i < 2048; ++i) ASSERT_EQ(row[i], 0xAB) << "row " << r << " byte " << i;
        }
    }
}

TEST_F(Display, LostSurfaceIsRestoredOnceAndLockedOnceMore) {
    open();
    fake.calls.clear();
    // Queued results are used up one per call: the first lock reports the loss and the second
    // succeeds.
    fake.result_queue["display_lock"] = {DISPLAY_ERR_SURFACE_LOST, 0};
    EXPECT_TRUE(present_frame_restoring());
    EXPECT_EQ(fake.calls, (std::vector<std::string>{"display_lock(wait)", "display_restore_surface",
                                                    "display_lock(wait)", "display_unlock"}));

    // A second loss in the same call is given up on: no second restore.
    fake.calls.clear();
    fake.result_queue["display_lock"] = {DISPLAY_ERR_SURFACE_LOST, DISPLAY_ERR_SURFACE_LOST};
    EXPECT_FALSE(present_frame_restoring());
    EXPECT_EQ(fake_calls_starting("display_restore_surface").size(), 1u);
    // The counter was not reset with the call list, so the one present is that of the first,
    // recovered call.
    EXPECT_EQ(fake.presents, 1);
}

TEST_F(Display, PlainPresentNeverWaitsOrRestores) {
    open();
    fake.calls.clear();
    // With a single loss queued, a second lock would not fail, so the false result shows that the
    // plain present gave up at once.
    fake.result_queue["display_lock"] = {DISPLAY_ERR_SURFACE_LOST};
    EXPECT_FALSE(present_frame());
    EXPECT_EQ(fake.calls, (std::vector<std::string>{"display_lock(nowait)"}));
    // Another error in the restoring present is not a lost surface: no restore.
    fake.calls.clear();
    fake.result_queue["display_lock"] = {DISPLAY_ERR_BUSY};
    EXPECT_FALSE(present_frame_restoring());
    EXPECT_EQ(fake.calls, (std::vector<std::string>{"display_lock(wait)"}));
}

TEST_F(Display, VsyncWaitsOnlyWhenSet) {
    open();
    settings.vsync = 0;
    present_frame();
    present_frame_restoring();
    EXPECT_EQ(fake.vblank_waits, 0);
    settings.vsync = 1;
    present_frame();
    present_frame_restoring();
    // The two presents wait once each. The count was still 0 before them, so 2 belongs to them
    // alone.
    EXPECT_EQ(fake.vblank_waits, 2);
}

TEST_F(Display, ShutdownReleasesOnlyAfterTheModeIsRestored) {
    open();
    fake.results["display_restore_mode"] = DISPLAY_ERR_GENERIC;
    // A failed shutdown has to keep the frame buffer and the device, because it is called again
    // below and must then finish the work.
    EXPECT_FALSE(shutdown_display());
    EXPECT_EQ(fake_call_index("display_release"), -1);
    EXPECT_NE(frame_buffer, nullptr);
    fake.results.clear();
    EXPECT_TRUE(shutdown_display());
    EXPECT_EQ(frame_buffer, nullptr);
    // An exact search is needed here: fake_call_index also finds longer entries that begin with
    // its text, such as display_release_primary.
    auto release = std::find(fake.calls.begin(), fake.calls.end(), "display_release");
    ASSERT_NE(release, fake.calls.end());
    EXPECT_LT(fake_call_index("display_release_primary"), release - fake.calls.begin());
}
