/*
 * Runs page code in a test against a simulated device chain instead of hardware. PageRig's SetUp
 * starts the link, enters a fresh temporary folder, decodes the root device's descriptor into a
 * node and hands that node to the fake context; the test then drives the page and inspects the
 * received commands and the trace. The settings, the working folder, the trace sink and the busy
 * flag belong to the whole process, so TearDown puts them back and two rigs must not be active at
 * once in one process.
 */
#pragma once
// A maintenance page on the simulator: the link over the in-memory pipe (manual clock), scripted
// prompts, a page context whose selected node is a device of the chain, the settings record and
// the working folder of the test.
#include "link/nodedescriptor.h"
#include "platform/trace.h"
#include "session/busyflags.h"
#include "session/devicesession.h"
#include "session/pagecontext.h"
#include "settings/core/settingsrecord.h"
#include "tests/support/linkrig.h"
#include "topology/core/node.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <dirent.h>
#include <unistd.h>

namespace orvtest {

// Answers a page's questions with fixed values. The session and job runner are real objects;
// requests to start a job or apply to all devices return false and do nothing.
class FakePageContext : public orv::IPageContext {
public:
    orv::CDeviceSession& Session() override { return m_Session; }
    orv::CTuningNode* PageNode() override { return node; }
    bool ManualTopology() const override { return false; }
    void SetTopologyModified() override {}
    int ScaleByDpi(int v) const override { return v; }
    int OpenLink() override { return 1; }
    // Reads the real process-wide flags, so a test can make the page see a busy worker by setting
    // them.
    bool Busy() const override { return orv::AnyWorkerBusy(); }
    bool StartJob(const char*, std::atomic<int>*, orv::JobBody, orv::JobEndHandler) override {
        return false;
    }
    orv::JobRunner& Jobs() override { return m_Jobs; }
    void EnableSheet(bool) override {}
    void SetStatusText(const std::string&) override {}
    bool ApplyAllDevices(orv::CTuningNode*, uint8_t, int) override { return false; }

    // Not owned: it points at PageRig's m_Node and stays null until SetUp has decoded the
    // descriptor.
    orv::CTuningNode* node = nullptr;

private:
    orv::CDeviceSession m_Session;
    orv::JobRunner m_Jobs;
};

class PageRig : public LinkRig, public ::testing::Test {
protected:
    explicit PageRig(orvsim::SimChain chain) : LinkRig(std::move(chain)) {}

    void SetUp() override {
        // Saved before the first step that can fail, because TearDown runs even after a failed
        // assertion here and restores this copy.
        m_SavedSetting = orv::g_Setting;
        orv::g_Setting = orv::SettingRecord{};
        StartLink(Wire::Pipe);
        // A writable array, since mkdtemp replaces the X characters in place.
        char dir[] = "/tmp/orv-page-XXXXXX";
        ASSERT_NE(::mkdtemp(dir), nullptr);
        m_Dir = dir;
        char cwd[4096];
        ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
        // Left empty if an earlier step fails, which tells TearDown that the folder was never
        // changed.
        m_SavedCwd = cwd;
        ASSERT_EQ(::chdir(m_Dir.c_str()), 0);
        m_Node = orv::Create();
        m_Node->m_bAddressPacket[0] = 1;
        ASSERT_TRUE(orv::DecodeNodeDescriptor(engine.Chain().Root()->descriptor.data(),
                                              orv::kNodeDescriptorSize, &m_Node->m_NodeDescX));
        context.node = m_Node.get();
        // The sink captures this rig, so it must be removed before the rig is destroyed. The lock
        // lets lines arrive from another thread while the test reads them.
        orv::SetTraceSink([this](const std::string& line) {
            std::lock_guard lock(m_TraceMutex);
            m_Trace.push_back(line);
        });
    }
    void TearDown() override {
        orv::SetTraceSink(nullptr);
        orv::g_bWorkerBusy = 0;
        if (!m_SavedCwd.empty()) {
            ASSERT_EQ(::chdir(m_SavedCwd.c_str()), 0);
        }
        RemoveTree(m_Dir);
        StopLink();
        orv::g_Setting = m_SavedSetting;
    }

    // Deletes the contents depth first, because rmdir takes only an empty folder. An empty name,
    // as after a failed mkdtemp, does nothing.
    static void RemoveTree(const std::string& dir) {
        if (dir.empty())
            return;
        if (DIR* d = ::opendir(dir.c_str())) {
            while (dirent* e = ::readdir(d)) {
                const std::string name = e->d_name;
                // Without this the recursion would climb into the parent folder.
                if (name == "." || name == "..")
                    continue;
                const std::string path = dir + "/" + name;
                if (e->d_type == DT_DIR)
                    RemoveTree(path);
                else
                    std::remove(path.c_str());
            }
            ::closedir(d);
        }
        ::rmdir(dir.c_str());
    }

    orvsim::SimDevice& Root() { return *engine.Chain().Root(); }
    // The commands the device received since the log was last cleared.
    std::vector<uint8_t> Commands() {
        std::vector<uint8_t> out;
        for (const orvsim::SimFrame& f : engine.Log())
            out.push_back(f.command);
        return out;
    }
    std::vector<orvsim::SimFrame> Frames(uint8_t command) {
        std::vector<orvsim::SimFrame> out;
        for (const orvsim::SimFrame& f : engine.Log())
            if (f.command == command)
                out.push_back(f);
        return out;
    }
    // Returns a copy, so the caller can walk it without holding the lock.
    std::vector<std::string> Trace() {
        std::lock_guard lock(m_TraceMutex);
        return m_Trace;
    }
    // The trace lines without their "file:line: " prefix.
    std::vector<std::string> TraceTexts() {
        std::vector<std::string> out;
        for (const std::string& line : Trace()) {
            // Cuts at the first colon followed by a blank: "page.cpp:12: Error: x" becomes "Error:
            // x". The colon before the line number has no blank after it and does not match.
            const size_t colon = line.find(": ");
            out.push_back(colon == std::string::npos ? line : line.substr(colon + 2));
        }
        return out;
    }
    void ClearTrace() {
        std::lock_guard lock(m_TraceMutex);
        m_Trace.clear();
    }

    FakePageContext context;
    std::unique_ptr<orv::CTuningNode> m_Node;
    std::string m_Dir;

private:
    orv::SettingRecord m_SavedSetting;
    std::string m_SavedCwd;
    std::mutex m_TraceMutex;
    std::vector<std::string> m_Trace;
};

} // namespace orvtest
