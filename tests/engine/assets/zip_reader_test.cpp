/*
 * Checks that archives open from file and memory, that failures name the archive and entry, and
 * that sizes claimed by an entry are held against limits. It then covers the jobs that do the
 * opening on worker threads. Archives come from testzip::Make, and the bad ones are made by
 * cutting or patching its bytes. Tests that alter AssetLimits reset them at the end, as the
 * settings are shared by the whole process.
 */
#include "engine/assets/zip_reader.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/assets/asset_limits.h"
#include "engine/assets/zip_open_job.h"
#include "zip_fixture.h"

using namespace engine;

TEST(ZipReader, ReadsEntriesFromFileAndMemory) {
    testzip::TempDir dir;
    const auto bytes = testzip::Make({{"Templates/Panel.prefab.json", "{}"}, {"readme.txt", "hello"}});
    testzip::Write(dir / "hall_ui.u3d", bytes);

    for (const auto& reader : {ZipReader::OpenFile(dir / "hall_ui.u3d"), ZipReader::OpenMemory(bytes, "hall_ui.u3d")}) {
        // Make takes a std::map, so entries are added in sorted path order, and the expected list
        // relies on that.
        EXPECT_EQ(reader->EntryNames(), (std::vector<std::string>{"Templates/Panel.prefab.json", "readme.txt"}));
        const auto text = reader->Read("readme.txt");
        EXPECT_EQ(std::string(text.begin(), text.end()), "hello");
        EXPECT_THROW(reader->Read("nothing.txt"), ArchiveError);
    }
}

TEST(ZipReader, BadArchivesFailWithTheirNameAndCause) {
    testzip::TempDir dir;
    auto bytes = testzip::Make({{"a.txt", std::string(2000, 'a')}, {"b.txt", "b"}});
    // The end record of a zip without a comment takes 22 bytes, so losing 30 also cuts into the
    // central directory. The cases for this input check only the name prefix and leave the cause
    // open.
    const std::vector<std::uint8_t> truncated(bytes.begin(), bytes.begin() + static_cast<long>(bytes.size()) - 30);
    const std::vector<std::uint8_t> text = {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'};
    testzip::Write(dir / "cut.u3d", truncated);
    testzip::Write(dir / "text.u3d", text);

    const struct {
        // Each open is wrapped in a function so that it runs inside the try block below, not while
        // the table is built.
        std::function<void()> open;
        const char* expected;
    } cases[] = {
        {[&] { ZipReader::OpenFile(dir / "missing.u3d"); }, "missing.u3d: no such file"},
        {[&] { ZipReader::OpenFile(dir / "cut.u3d"); }, "cut.u3d: "},
        {[&] { ZipReader::OpenFile(dir / "text.u3d"); }, "text.u3d: not a zip archive"},
        {[&] { ZipReader::OpenMemory(truncated, "cut.u3d"); }, "cut.u3d: "},
        {[&] { ZipReader::OpenMemory(text, "text.u3d"); }, "text.u3d: not a zip archive"},
        {[&] { ZipReader::OpenMemory({}, "empty.u3d"); }, "empty.u3d: not a zip archive"},
    };
    for (const auto& c : cases) {
        try {
            c.open();
            ADD_FAILURE() << "opened: " << c.expected;
        } catch (const ArchiveError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
    }
}

TEST(ZipReader, DamagedEntryDataIsAnErrorNotWrongBytes) {
    auto bytes = testzip::Make({{"a.txt", std::string(4000, 'x')}});
    // Flip a byte inside the stored data (past the 30-byte local header and the name).
    bytes[30 + 5 + 10] ^= 0xFF;
    // The directory is untouched, so opening must succeed; the damage has to surface in Read.
    auto reader = ZipReader::OpenMemory(bytes, "bad.u3d");
    try {
        reader->Read("a.txt");
        ADD_FAILURE() << "damaged entry read";
    } catch (const ArchiveError& e) {
        EXPECT_NE(std::string(e.what()).find("bad.u3d, entry a.txt"), std::string::npos) << e.what();
    }
}

#include <chrono>
#include <thread>

#include "engine/assets/zip_open_job.h"

// A missing file must not throw from ZipOpenJob::OpenFile. The job finishes like the others, keeps
// the error and throws it from Take in the calling thread.
TEST(ZipOpenJob, OpensOffTheMainThreadAndCarriesErrorsBack) {
    testzip::TempDir dir;
    const auto bytes = testzip::Make({{"a.txt", "a"}});
    testzip::Write(dir / "good.u3d", bytes);
    auto good = ZipOpenJob::OpenFile(dir / "good.u3d");
    auto fromMemory = ZipOpenJob::OpenMemory(bytes, "mem.u3d");
    auto bad = ZipOpenJob::OpenFile(dir / "missing.u3d");
    // Polls for about a second at least (500 * 2 ms), then gives up, so a stuck worker fails the
    // assertion below and does not hang the run.
    for (int i = 0; i < 500 && !(good->IsDone() && bad->IsDone() && fromMemory->IsDone()); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(good->IsDone() && bad->IsDone() && fromMemory->IsDone());
    EXPECT_EQ(good->Take()->EntryNames(), std::vector<std::string>{"a.txt"});
    EXPECT_EQ(fromMemory->Take()->Label(), "mem.u3d");
    EXPECT_THROW(bad->Take(), ArchiveError);
}

namespace {

// Rewrites the uncompressed size the archive claims for its (single) entry, in the local header
// and in the central directory, as a hostile archive would.
std::vector<std::uint8_t> ClaimingSize(std::vector<std::uint8_t> zip, std::uint32_t claimed) {
    // Zip fields are little-endian: a claim of 5000 (0x1388) is written as 88 13 00 00.
    auto put32 = [&](std::size_t at) {
        for (int i = 0; i < 4; ++i) zip[at + i] = static_cast<std::uint8_t>(claimed >> (8 * i));
    };
    // Finds headers by signature without parsing the archive. The uncompressed size is at offset
    // 22 in a local header and 24 in a central one. Adding 4 to i, and not subtracting it from the
    // size, keeps the bound right for inputs under four bytes.
    for (std::size_t i = 0; i + 4 <= zip.size(); ++i) {
        if (zip[i] == 'P' && zip[i + 1] == 'K' && zip[i + 2] == 3 && zip[i + 3] == 4) put32(i + 22);
        if (zip[i] == 'P' && zip[i + 1] == 'K' && zip[i + 2] == 1 && zip[i + 3] == 2) put32(i + 24);
    }
    return zip;
}

// Returns "no error" for a successful read, so the caller's search for the expected text fails and
// prints it.
std::string ReadError(const ZipReader& reader, const std::string& entry) {
    try {
        reader.Read(entry);
    } catch (const ArchiveError& e) {
        return e.what();
    }
    return "no error";
}

}  // namespace

TEST(ZipReader, ClaimedSizesAreCheckedBeforeAnythingIsAllocated) {
    AssetLimits::ResetForTests();
    // 0xFFFFFFF0 breaks the size limit of either kind. 200 << 20 is 209715200 bytes, under the
    // 268435456 allowed for pictures, so only the ratio to the compressed size can refuse it. The
    // last two claims pass both checks, and the mismatch with the real 1000 bytes is found while
    // reading. The huge picture would break the ratio as well, so its message also shows that the
    // size limit is checked first.
    const struct {
        const char* entry;
        std::uint32_t claimed;
        const char* expected;
    } cases[] = {
        {"huge.txt", 0xFFFFFFF0u, "over the 67108864-byte limit of its kind"},
        {"huge.png", 0xFFFFFFF0u, "over the 268435456-byte limit of its kind"},
        {"bomb.png", 200u << 20, "over 1000 times"},
        {"liar.txt", 5000, "damaged data"},  // claims more than the data holds
        {"short.txt", 10, "damaged data"},   // claims less
    };
    for (const auto& c : cases) {
        const auto zip = ClaimingSize(testzip::Make({{c.entry, std::string(1000, 'x')}}), c.claimed);
        auto reader = ZipReader::OpenMemory(zip, "hostile.u3d");
        const std::string error = ReadError(*reader, c.entry);
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.entry << ": " << error;
        EXPECT_NE(error.find("archive hostile.u3d, entry " + std::string(c.entry)), std::string::npos) << error;
    }
}

// The limit is inclusive: 1000 bytes of text pass and 1001 do not. The 2000-byte picture lies
// between the two caps, so it passes only if its kind selects the larger one.
TEST(ZipReader, EntryCapsFollowTheKindAndAreSettings) {
    AssetLimits::maxTextEntryBytes = 1000;
    AssetLimits::maxEntryBytes = 3000;
    auto reader = ZipReader::OpenMemory(testzip::Make({{"main.lua", std::string(1001, 'a')},
                                                       {"ok.txt", std::string(1000, 'b')},
                                                       {"pic.png", std::string(2000, 'c')}}),
                                        "caps.u3d");
    EXPECT_NE(ReadError(*reader, "main.lua").find("claims 1001 bytes, over the 1000-byte limit"), std::string::npos);
    EXPECT_EQ(reader->Read("ok.txt").size(), 1000u);
    EXPECT_EQ(reader->Read("pic.png").size(), 2000u) << "pictures have the larger cap";
    AssetLimits::ResetForTests();
}

TEST(ZipOpenJob, StopAllJoinsTheWorkersAndNoneReportsAfterIt) {
    testzip::TempDir dir;
    testzip::Write(dir / "a.u3d", testzip::Make({{"a.txt", std::string(100000, 'a')}}));
    // Atomic because the callbacks run on worker threads while this thread reads the count.
    std::atomic<int> reports{0};
    std::vector<std::shared_ptr<ZipOpenJob>> jobs;
    for (int i = 0; i < 20; ++i) jobs.push_back(ZipOpenJob::OpenFile(dir / "a.u3d", [&] { ++reports; }));
    EXPECT_EQ(ZipOpenJob::StopAll(), 0u) << "every worker ended within the deadline";
    EXPECT_EQ(ZipOpenJob::RunningForTests(), 0u);
    // The count itself is not checked against 20; what matters is that it no longer changes once
    // StopAll has returned.
    const int seen = reports.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(reports.load(), seen) << "no report after StopAll returned";
    // Stopped jobs count as done too, so code that waits on IsDone does not wait forever.
    for (auto& job : jobs) EXPECT_TRUE(job->IsDone());

    // Opens after it work as before.
    std::atomic<bool> reported{false};
    // The callback holds a reference to a local variable, so no worker may outlive this test.
    auto later = ZipOpenJob::OpenFile(dir / "a.u3d", [&] { reported = true; });
    for (int i = 0; i < 1000 && !reported; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_TRUE(reported);
    EXPECT_EQ(later->Take()->EntryNames(), std::vector<std::string>{"a.txt"});
    // Joins the last worker before the locals it refers to and the folder are destroyed.
    EXPECT_EQ(ZipOpenJob::StopAll(), 0u);
}
