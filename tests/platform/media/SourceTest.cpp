// The ASF source as AddSourceFilter makes it: pins from the header, the
// results for files it cannot read, and the hold on the file.
#include "MediaFixture.h"

#include <sys/stat.h>

#include <filesystem>

#include "platform/win/OpenFileHold.h"

namespace media_test {
namespace {

// Each test gets a fresh filter graph, created in SetUp after the base fixture's own setup and
// released in TearDown before the base fixture tears down, the reverse of the setup order.
class SourceTest : public MediaTest {
protected:
    void SetUp() override
    {
        MediaTest::SetUp();
        // ASSERT_EQ stops the test here if the graph cannot be made, since every test below calls
        // through graph.
        ASSERT_EQ(
            CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder, graph.PutVoid()),
            S_OK);
    }
    void TearDown() override
    {
        // The graph is released before MediaTest::TearDown runs.
        graph.Reset();
        MediaTest::TearDown();
    }
    // Returns the ids of f's pins in enumeration order; a filter without pins gives an empty
    // vector. Each id string is freed with CoTaskMemFree and each pin released, so only the copies
    // leave the loop.
    std::vector<std::u16string> PinNames(IBaseFilter* f)
    {
        std::vector<std::u16string> names;
        ComPtr<IEnumPins> e;
        EXPECT_EQ(f->EnumPins(e.Put()), S_OK);
        IPin* pin = nullptr;
        // Next gives S_OK only while it hands out a pin; the end of the list stops the loop.
        while (e->Next(1, &pin, nullptr) == S_OK) {
            char16_t* id = nullptr;
            EXPECT_EQ(pin->QueryId(&id), S_OK);
            names.emplace_back(id);
            CoTaskMemFree(id);
            pin->Release();
        }
        return names;
    }
    // Tells whether the host file behind name is currently held through OpenFileHold, found by the
    // device and inode that stat reports. A file that stat cannot find counts as not held.
    bool Held(const std::string& name)
    {
        struct stat st {};
        if (::stat(HostPath(name).c_str(), &st) != 0)
            return false;
        return win::OpenFileHold::IsHeld(st.st_dev, st.st_ino);
    }
    ComPtr<IGraphBuilder> graph;
};

// Each case writes its own recording, adds it as a source and checks the pins. Pins follow the
// streams of the header, numbered by position among the pins: audio is "Raw Audio 1" after video
// but "Raw Audio 0" alone, and a recording with only a track gives no pins.
TEST_F(SourceTest, PinsFollowTheStreamsOfTheHeader)
{
    struct Case {
        const char* name;
        Recording recording;
        std::vector<std::u16string> pins;
    } cases[] = {
        {"video, audio and track", Recording{}, {u"Raw Video 0", u"Raw Audio 1"}},
        {"video only", Recording{10000, 0, true, false, true}, {u"Raw Video 0"}},
        {"audio only", Recording{10000, 0, false, true, true}, {u"Raw Audio 0"}},
        {"track only", Recording{10000, 0, false, false, true}, {}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ComPtr<IBaseFilter> source;
        // Each case gets its own file name: the third case, for example, writes "R2.ASF".
        const std::string file = "R" + std::to_string(n++).append(".ASF");
        ASSERT_EQ(graph->AddSourceFilter(WriteRecording(file, c.recording).c_str(), u"ASF Reader", source.Put()), S_OK);
        EXPECT_EQ(PinNames(source.Get()), c.pins);
        CLSID clsid{};
        ASSERT_EQ(source->GetClassID(&clsid), S_OK);
        // The filter is the ASF reader class even though it was added under the name "ASF Reader".
        EXPECT_EQ(clsid, CLSID_WMAsfReader);
        // Removing the source leaves the graph empty before the next case adds its own.
        ASSERT_EQ(graph->RemoveFilter(source.Get()), S_OK);
    }
}

TEST_F(SourceTest, FilesItCannotReadGiveTheirResults)
{
    // A valid recording's bytes feed two damaged files: one cut to its first 100 bytes, and a copy
    // whose size field is made too small.
    asfwriter::Bytes good = RecordingBytes(Recording{});
    asfwriter::Bytes cut(good.begin(), good.begin() + 100);
    asfwriter::Bytes damaged = good;
    damaged[30 + 16] = 0x10; // the file properties' size below 24
    // The seven bytes after the one just set are zeroed, so the whole eight-byte field holds only
    // that byte.
    for (int i = 1; i < 8; ++i)
        damaged[30 + 16 + i] = 0;
    asfwriter::Bytes text = {'h', 'e', 'l', 'l', 'o'};
    WriteFile("CUT.ASF", cut);
    WriteFile("BAD.ASF", damaged);
    WriteFile("TEXT.ASF", text);
    WriteFile("EMPTY.ASF", {});
    // A folder that carries an .ASF name must give the same result as a missing file.
    std::filesystem::create_directories(HostPath("FOLDER.ASF"));

    struct Case {
        const char16_t* path;
        HRESULT expected;
    } cases[] = {
        {u"E:\\MISSING.ASF", HRESULT_FILE_NOT_FOUND},
        {u"E:\\FOLDER.ASF", HRESULT_FILE_NOT_FOUND},
        {u"Q:\\UNMAPPED.ASF", static_cast<HRESULT>(0x80070003u)},
        {u"E:\\TEXT.ASF", VFW_E_UNKNOWN_FILE_TYPE},
        {u"E:\\EMPTY.ASF", VFW_E_UNKNOWN_FILE_TYPE},
        {u"E:\\CUT.ASF", VFW_E_INVALID_FILE_FORMAT},
        {u"E:\\BAD.ASF", VFW_E_INVALID_FILE_FORMAT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::u16string(c.path)));
        // source starts non-null, so the check below shows that a failed AddSourceFilter writes
        // null to it rather than leaving it untouched.
        IBaseFilter* source = reinterpret_cast<IBaseFilter*>(1);
        EXPECT_EQ(graph->AddSourceFilter(c.path, u"ASF Reader", &source), c.expected);
        EXPECT_EQ(source, nullptr);
    }
    // A null path is refused with E_POINTER.
    EXPECT_EQ(graph->AddSourceFilter(nullptr, u"ASF Reader", nullptr), E_POINTER);
    ComPtr<IEnumFilters> e;
    ASSERT_EQ(graph->EnumFilters(e.Put()), S_OK);
    IBaseFilter* any = nullptr;
    // S_FALSE at the very first Next means the graph holds no filter, so none of the failed calls
    // above left a source behind.
    EXPECT_EQ(e->Next(1, &any, nullptr), S_FALSE) << "no failed source stays in the graph";
}

TEST_F(SourceTest, TheNameDefaultsToThePathAndLetterCaseOfThePathDoesNotMatter)
{
    // The file is written as "Data.asf" but opened as "e:\\DATA.ASF". With a null name, the filter
    // is named with the path exactly as it was passed, letter case included.
    WriteRecording("Data.asf");
    ComPtr<IBaseFilter> source;
    ASSERT_EQ(graph->AddSourceFilter(u"e:\\DATA.ASF", nullptr, source.Put()), S_OK);
    FILTER_INFO info{};
    ASSERT_EQ(source->QueryFilterInfo(&info), S_OK);
    EXPECT_EQ(std::u16string(info.achName), u"e:\\DATA.ASF");
    // QueryFilterInfo adds a reference to the graph in pGraph, which must be released.
    info.pGraph->Release();
}

TEST_F(SourceTest, TheSourceHoldsItsFileOpen)
{
    std::u16string path = WriteRecording("HELD.ASF");
    // Before any source opens the file, nothing holds it.
    EXPECT_FALSE(Held("HELD.ASF"));
    ComPtr<IBaseFilter> source;
    ASSERT_EQ(graph->AddSourceFilter(path.c_str(), u"ASF Reader", source.Put()), S_OK);
    EXPECT_TRUE(Held("HELD.ASF"));
    ASSERT_EQ(graph->RemoveFilter(source.Get()), S_OK);
    // Removing the filter from the graph does not end the hold while the test's own reference
    // keeps the filter alive.
    EXPECT_TRUE(Held("HELD.ASF")) << "the caller still holds the filter";
    source.Reset();
    // Dropping the last reference to the filter releases the file.
    EXPECT_FALSE(Held("HELD.ASF"));
}

} // namespace
} // namespace media_test

namespace media_test {
namespace {

// Adds nothing to MediaTest; it groups the picture-size cases.
class HostileSizeTest : public MediaTest {};

// Each case builds a program graph in one shared window, writes a recording with the given width
// and height, and checks LoadRecording's result. Only 4096 x 4096 loads. A width one above that,
// values that read as negative when taken as signed, and a zero size are all refused with
// VFW_E_NO_ACCEPTABLE_TYPES.
TEST_F(HostileSizeTest, PictureSizesNoFilterTakesStopAtTheDecoder)
{
    RecordingWindow window;
    struct Case {
        std::uint32_t width, height;
        HRESULT expected;
    } cases[] = {
        {4096, 4096, S_OK},
        {4097, 240, VFW_E_NO_ACCEPTABLE_TYPES},
        {320, 0x80000000u, VFW_E_NO_ACCEPTABLE_TYPES}, // INT32_MIN as biHeight
        {0xFFFFFFFFu, 240, VFW_E_NO_ACCEPTABLE_TYPES}, // -1 as biWidth
        {0, 0, VFW_E_NO_ACCEPTABLE_TYPES},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        // A new graph for each case, so each load starts from the same state.
        ProgramGraph g;
        BuildProgramGraph(g, window.Handle());
        Recording r;
        r.width = c.width;
        r.height = c.height;
        EXPECT_EQ(LoadRecording(g, WriteRecording("S" + std::to_string(n++).append(".ASF"), r)), c.expected);
    }
}

} // namespace
} // namespace media_test
