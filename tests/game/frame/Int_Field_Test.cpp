// Whole numbers in data: every integer field kind takes exactly the numbers its type holds, in scene and
// template files and in saved records alike. A number outside the type is an error naming the field, and the
// field keeps its default; nothing is wrapped round (the largest unsigned 64-bit number once became -1).

#include "../../engine/data/DataTestSupport.h"
#include "engine/data/RecordJson.h"
#include "game/frame/Save_Data.h"

#include <cstdint>
#include <gtest/gtest.h>

namespace {

using namespace DataTest;

enum class Tiny : std::uint8_t { A, B };

// One field of every integer kind, each with a distinct default.
struct Int_Kinds {
    std::int8_t I8 = 1;
    std::uint8_t U8 = 2;
    std::int16_t I16 = 3;
    std::uint16_t U16 = 4;
    int I32 = 5;
    unsigned U32 = 6;
    std::int64_t I64 = 7;
    Tiny Small = Tiny::B;
    std::vector<int> List{8};

    static void describe(RecordBuilder<Int_Kinds>& r) {
        r.field("I8", &Int_Kinds::I8)
            .field("U8", &Int_Kinds::U8)
            .field("I16", &Int_Kinds::I16)
            .field("U16", &Int_Kinds::U16)
            .field("I32", &Int_Kinds::I32)
            .field("U32", &Int_Kinds::U32)
            .field("I64", &Int_Kinds::I64)
            .field("Small", &Int_Kinds::Small)
            .field("List", &Int_Kinds::List);
    }
};

class Int_Probe_CS : public Component {
    OAKRUN_COMPONENT(Int_Probe_CS, Component)
public:
    Int_Kinds Kinds;
    int Count = 9;
    static void describe(ClassBuilder<Int_Probe_CS>& c) {
        c.field("Kinds", &Int_Probe_CS::Kinds).field("Count", &Int_Probe_CS::Count);
    }
};

// The field's number as the record holds it (the list: its first element).
long long numberOf(const Int_Kinds& k, const std::string& field) {
    if (field == "I8") return k.I8;
    if (field == "U8") return k.U8;
    if (field == "I16") return k.I16;
    if (field == "U16") return k.U16;
    if (field == "I32") return k.I32;
    if (field == "U32") return k.U32;
    if (field == "I64") return k.I64;
    if (field == "Small") return static_cast<long long>(k.Small);
    return k.List.empty() ? -1 : k.List[0];
}

struct Case {
    const char* field;
    const char* json; // the value as written in the file
    bool accepted;
    long long expected; // the value afterwards: the number when accepted, else the default
};

const Case kCases[] = {
    // the 32-bit int: its edges fit, one beyond does not, and nothing wraps round
    {"I32", "2147483647", true, 2147483647},
    {"I32", "-2147483648", true, -2147483648ll},
    {"I32", "2147483648", false, 5},
    {"I32", "-2147483649", false, 5},
    {"I32", "18446744073709551615", false, 5}, // kept as unsigned by the parser; was read as -1
    {"I32", "18446744071562067968", false, 5}, // 2^64 - 2^31: wrapped round, it would be -2^31 and fit
    {"I32", "9223372036854775808", false, 5},
    {"I32", "1e10", false, 5},
    {"I32", "3.5", false, 5},
    {"I32", "-0.5", false, 5},
    {"I32", "4.0", true, 4}, // a whole number written with a fraction part
    {"I32", "1e3", true, 1000},
    {"I32", "\"5\"", false, 5},
    // small and unsigned kinds
    {"I8", "-128", true, -128},
    {"I8", "128", false, 1},
    {"U8", "255", true, 255},
    {"U8", "256", false, 2},
    {"U8", "-1", false, 2},
    {"I16", "-32769", false, 3},
    {"U16", "65535", true, 65535},
    {"U16", "65536", false, 4},
    {"U32", "4294967295", true, 4294967295ll},
    {"U32", "4294967296", false, 6},
    {"U32", "-1", false, 6},
    // 64-bit: its whole range, and nothing beyond
    {"I64", "9223372036854775807", true, 9223372036854775807ll},
    {"I64", "-9223372036854775808", true, -9223372036854775807ll - 1},
    {"I64", "9223372036854775808", false, 7},
    {"I64", "18446744073709551615", false, 7},
    {"I64", "1e19", false, 7},
    // an enum over an unsigned byte takes 0 to 255 and reads back as written
    {"Small", "200", true, 200},
    {"Small", "256", false, 1},
    // an element of an array of ints
    {"List", "[2147483648]", false, 8},
    {"List", "[18446744073709551615]", false, 8},
};

TEST(DataIntFields, SceneFilesTakeExactlyTheNumbersOfEachIntegerKind) {
    TempAssets assets;
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.field) + " = " + c.json);
        Runtime rt({assets.root(), 1}, [](ComponentRegistry& r) { r.add<Int_Probe_CS>(); });
        rt.log().setCapture(true);
        rt.log().setPrinting(false);
        const std::string text =
            R"({"objects": [{"name": "Tank", "children": [{"name": "Hull", "components": [
            {"class": "Int_Probe_CS", "fields": {"Kinds": {")" +
            std::string(c.field) + "\": " + c.json + "}}}]}]}]}";
        Scene& scene = rt.newScene("Ints");
        ASSERT_TRUE(SceneLoader(rt.assets()).loadTextInto(scene, text, "ints.json")) << dumpLog(rt.log());
        Node* hull = scene.find("Hull");
        ASSERT_NE(hull, nullptr);
        const auto* probe = hull->get<Int_Probe_CS>();
        ASSERT_NE(probe, nullptr);

        EXPECT_EQ(numberOf(probe->Kinds, c.field), c.expected) << dumpLog(rt.log());
        if (c.accepted) {
            EXPECT_EQ(countLines(rt.log(), LogLevel::Error), 0) << dumpLog(rt.log());
        } else {
            EXPECT_NE(
                findLine(rt.log(), LogLevel::Error,
                         {"ints.json", "'Tank/Hull'", "'Int_Probe_CS'", "'Kinds." + std::string(c.field)}),
                nullptr)
                << dumpLog(rt.log());
        }
    }
}

TEST(DataIntFields, SavedRecordsTakeExactlyTheNumbersOfEachIntegerKind) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.field) + " = " + c.json);
        Int_Kinds k;
        std::vector<std::string> problems;
        ASSERT_TRUE(fromJson(k, "{\"" + std::string(c.field) + "\": " + c.json + "}", problems));
        EXPECT_EQ(numberOf(k, c.field), c.expected);
        std::string named = "'";
        named += c.field;
        bool reported = false;
        for (const std::string& p : problems)
            reported = reported || (p.find(named) == 0 && p.find("missing") == std::string::npos);
        EXPECT_EQ(reported, !c.accepted) << ::testing::PrintToString(problems);
    }
}

TEST(DataIntFields, ASavedRenderingIndexBeyondAnIntKeepsItsDefault) {
    Brackenfold::Oakrun::Save_Data data;
    std::vector<std::string> problems;
    ASSERT_TRUE(
        fromJson(data,
                 R"({"Saved_Option_Data": {"Rendering_Index": 18446744073709551615, "Target_FPS_Index": 1,
                             "Enable_Sound": false, "Enable_FPS": true, "Spawner_Point_Index": 0,
                             "Spawner_Point_Forward": true}})",
                 problems));
    EXPECT_EQ(data.Saved_Option_Data.Rendering_Index, 2);
    EXPECT_EQ(data.Saved_Option_Data.Target_FPS_Index, 1); // the rest of the record still loads
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("'Saved_Option_Data.Rendering_Index'"), std::string::npos) << problems[0];
    EXPECT_NE(problems[0].find("18446744073709551615"), std::string::npos) << problems[0];
}

TEST(DataIntFields, SavedRecordsWriteEveryIntegerKindAsTheNumberItHolds) {
    Int_Kinds k;
    k.U8 = 250;
    k.Small = static_cast<Tiny>(200);
    k.U32 = 4000000000u;
    k.I64 = -9000000000000000000ll;
    const std::string text = toJson(k);
    EXPECT_NE(text.find("\"U8\":250"), std::string::npos) << text;
    EXPECT_NE(text.find("\"Small\":200"), std::string::npos) << text;
    EXPECT_NE(text.find("\"U32\":4000000000"), std::string::npos) << text;
    Int_Kinds back;
    std::vector<std::string> problems;
    ASSERT_TRUE(fromJson(back, text, problems));
    EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
    EXPECT_EQ(back.U8, 250);
    EXPECT_EQ(back.Small, static_cast<Tiny>(200));
    EXPECT_EQ(back.U32, 4000000000u);
    EXPECT_EQ(back.I64, -9000000000000000000ll);
}

} // namespace
