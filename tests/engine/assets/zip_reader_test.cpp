#include "engine/assets/zip_reader.h"

#include <gtest/gtest.h>

#include "zip_fixture.h"

using namespace engine;

TEST(ZipReader, ReadsEntriesFromFileAndMemory) {
    testzip::TempDir dir;
    const auto bytes = testzip::Make({{"Templates/Panel.prefab.json", "{}"}, {"readme.txt", "hello"}});
    testzip::Write(dir / "hall_ui.u3d", bytes);

    for (const auto& reader : {ZipReader::OpenFile(dir / "hall_ui.u3d"), ZipReader::OpenMemory(bytes, "hall_ui.u3d")}) {
        EXPECT_EQ(reader->EntryNames(), (std::vector<std::string>{"Templates/Panel.prefab.json", "readme.txt"}));
        const auto text = reader->Read("readme.txt");
        EXPECT_EQ(std::string(text.begin(), text.end()), "hello");
        EXPECT_THROW(reader->Read("nothing.txt"), ArchiveError);
    }
}

TEST(ZipReader, BadArchivesFailWithTheirNameAndCause) {
    testzip::TempDir dir;
    auto bytes = testzip::Make({{"a.txt", std::string(2000, 'a')}, {"b.txt", "b"}});
    const std::vector<std::uint8_t> truncated(bytes.begin(), bytes.begin() + static_cast<long>(bytes.size()) - 30);
    const std::vector<std::uint8_t> text = {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'};
    testzip::Write(dir / "cut.u3d", truncated);
    testzip::Write(dir / "text.u3d", text);

    const struct {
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

TEST(ZipOpenJob, OpensOffTheMainThreadAndCarriesErrorsBack) {
    testzip::TempDir dir;
    const auto bytes = testzip::Make({{"a.txt", "a"}});
    testzip::Write(dir / "good.u3d", bytes);
    auto good = ZipOpenJob::OpenFile(dir / "good.u3d");
    auto fromMemory = ZipOpenJob::OpenMemory(bytes, "mem.u3d");
    auto bad = ZipOpenJob::OpenFile(dir / "missing.u3d");
    for (int i = 0; i < 500 && !(good->IsDone() && bad->IsDone() && fromMemory->IsDone()); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(good->IsDone() && bad->IsDone() && fromMemory->IsDone());
    EXPECT_EQ(good->Take()->EntryNames(), std::vector<std::string>{"a.txt"});
    EXPECT_EQ(fromMemory->Take()->Label(), "mem.u3d");
    EXPECT_THROW(bad->Take(), ArchiveError);
}
