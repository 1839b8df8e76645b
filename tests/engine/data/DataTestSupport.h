#pragma once

// Shared pieces of the data-loading tests: probe components that declare a field of every kind and write
// down their creation calls, a throw-away asset folder, and log look-ups.

#include "engine/core/Log.h"
#include "engine/data/AssetLibrary.h"
#include "engine/data/Mesh.h"
#include "engine/data/SceneLoader.h"
#include "engine/data/Template.h"
#include "engine/render/Material.h"
#include "engine/runtime/Runtime.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace DataTest {

using namespace Brackenfold::Engine;

struct Wheel_Record {
    float Radius = 0.3f;
    int Count = 6;
    Handle<Node> Hub;
    static void describe(RecordBuilder<Wheel_Record>& r) {
        r.field("Radius", &Wheel_Record::Radius)
            .field("Count", &Wheel_Record::Count)
            .field("Hub", &Wheel_Record::Hub);
    }
};

// What the probes' creation calls saw, in call order: "Label" or "Label saw Partner=<label>:<speed>".
inline std::vector<std::string>& creationJournal() {
    static std::vector<std::string> journal;
    return journal;
}

class Loader_Probe_CS : public Component {
    OAKRUN_COMPONENT(Loader_Probe_CS, Component)
public:
    enum class Mode { A, B, C };

    float Speed = 7;
    int Count = 3;
    bool Flag = false;
    std::string Label = "x";
    Vec2 Aim{0.5f, 0.5f};
    Vec3 Offset{1, 2, 3};
    Quat Turn{};
    Color Tint{};
    std::vector<float> Steps{1, 2};
    Wheel_Record Wheel;
    std::vector<Wheel_Record> Wheels;
    Curve Motion;
    Handle<Node> Target;
    std::vector<Handle<Node>> Targets;
    Handle<Loader_Probe_CS> Partner;
    TemplateRef Prefab;
    std::shared_ptr<Mesh> Shape;
    std::shared_ptr<Material> Paint;
    Mode Kind = Mode::A;
    // Engine calls received; not fields, so copies start at zero.
    int begins = 0;
    int frames = 0;

    void onCreate() override {
        std::string line = Label;
        if (Partner)
            line += " saw Partner=" + Partner->Label + ":" + std::to_string(static_cast<int>(Partner->Speed));
        creationJournal().push_back(line);
    }
    void onBegin() override { ++begins; }
    void onFrame() override { ++frames; }

    static void describe(ClassBuilder<Loader_Probe_CS>& c) {
        c.field("Speed", &Loader_Probe_CS::Speed)
            .field("Count", &Loader_Probe_CS::Count)
            .field("Flag", &Loader_Probe_CS::Flag)
            .field("Label", &Loader_Probe_CS::Label)
            .field("Aim", &Loader_Probe_CS::Aim)
            .field("Offset", &Loader_Probe_CS::Offset)
            .field("Turn", &Loader_Probe_CS::Turn)
            .field("Tint", &Loader_Probe_CS::Tint)
            .field("Steps", &Loader_Probe_CS::Steps)
            .field("Wheel", &Loader_Probe_CS::Wheel)
            .field("Wheels", &Loader_Probe_CS::Wheels)
            .field("Motion", &Loader_Probe_CS::Motion)
            .field("Target", &Loader_Probe_CS::Target)
            .field("Targets", &Loader_Probe_CS::Targets)
            .field("Partner", &Loader_Probe_CS::Partner)
            .field("Prefab", &Loader_Probe_CS::Prefab)
            .field("Shape", &Loader_Probe_CS::Shape)
            .field("Paint", &Loader_Probe_CS::Paint)
            .field("Kind", &Loader_Probe_CS::Kind);
    }
};

// A subclass, to show that a reference of the base class finds it.
class Loader_Probe_Sub_CS : public Loader_Probe_CS {
    OAKRUN_COMPONENT(Loader_Probe_Sub_CS, Loader_Probe_CS)
};

// A class the probe references are not.
class Loader_Other_CS : public Component {
    OAKRUN_COMPONENT(Loader_Other_CS, Component)
public:
    Handle<Loader_Probe_CS> Probe;
    static void describe(ClassBuilder<Loader_Other_CS>& c) { c.field("Probe", &Loader_Other_CS::Probe); }
};

inline void registerProbes(ComponentRegistry& r) {
    r.add<Loader_Probe_CS>();
    r.add<Loader_Probe_Sub_CS>();
    r.add<Loader_Other_CS>();
}

// A folder under the system's temporary directory, unique to this process and call, removed afterwards.
class TempAssets {
public:
    TempAssets() {
        static std::atomic<int> counter{0};
        root_ = std::filesystem::temp_directory_path() /
                ("oakrun_data_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
    }
    ~TempAssets() {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    TempAssets(const TempAssets&) = delete;
    TempAssets& operator=(const TempAssets&) = delete;

    const std::filesystem::path& root() const { return root_; }
    // Writes `text` to `relative` (folders are made as needed) and returns the full path.
    std::filesystem::path write(const std::string& relative, std::string_view text) const {
        const std::filesystem::path file = root_ / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary);
        out << text;
        return file;
    }

private:
    std::filesystem::path root_;
};

// A runtime over `root` with the probes registered and the log kept for the test.
inline std::unique_ptr<Runtime> makeRuntime(const std::filesystem::path& root) {
    auto rt = std::make_unique<Runtime>(RuntimeSettings{root, 1}, registerProbes);
    rt->log().setCapture(true);
    rt->log().setPrinting(false);
    creationJournal().clear();
    return rt;
}

// The first line at `level` that contains every piece; nullptr when there is none.
inline const LogLine* findLine(const Log& log, LogLevel level, const std::vector<std::string>& pieces) {
    for (const LogLine& line : log.lines()) {
        if (line.level != level) continue;
        bool all = true;
        for (const std::string& p : pieces)
            all = all && line.text.find(p) != std::string::npos;
        if (all) return &line;
    }
    return nullptr;
}

inline int countLines(const Log& log, LogLevel level) {
    int n = 0;
    for (const LogLine& line : log.lines())
        n += line.level == level ? 1 : 0;
    return n;
}

// Every captured line, for failure output.
inline std::string dumpLog(const Log& log) {
    std::string out;
    for (const LogLine& line : log.lines())
        out += std::string(logLevelName(line.level)) + ": " + line.text + "\n";
    return out;
}

} // namespace DataTest
