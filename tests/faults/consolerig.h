#pragma once
// The whole console against the simulator over a real wire: the application object starts in a
// working folder of its own that holds a settings file naming the simulator's pseudo-terminal or
// TCP port, an alias file and a topology file, shows its main window offscreen, and saves on
// close as the program does. The rig keeps what it wrote, to see afterwards what is lost.
#include "link/conlink.h"
#include "link/tcframe.h"
#include "platform/profile.h"
#include "platform/qt/qtplatform.h"
#include "platform/serialports.h"
#include "session/busyflags.h"
#include "settings/core/aliasfile.h"
#include "settings/core/configfolder.h"
#include "settings/core/passwordstore.h"
#include "settings/core/settingsfile.h"
#include "settings/core/settingsrecord.h"
#include "shell/mainfrm.h"
#include "shell/mainview.h"
#include "shell/vexil.h"
#include "tests/shell/tempfolder.h"
#include "tests/support/linkrig.h"
#include "tests/support/looppauses.h"
#include "topology/core/topologyfile.h"
#include "topology/leftview.h"

#include <QApplication>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace orvtest {

using SteadyClock = std::chrono::steady_clock;

// A matrix with a receiver on its one output port: one layer behind the link.
inline const char* const kMatrixWithReceiver = R"(
device 00 type=7 code=MX0404 flags=0x0800 fw=0x105 sources=2 sinks=1 features=0x0C74
device 00.00 type=8 code=RX0102 fw=0x102 sources=1 sinks=1 features=0x0004
)";

// Scripted prompts that also note when each box came (as a mark of pauses, when given).
class TimedPrompts : public FakePrompts {
public:
    orv::MsgResult Message(const std::string& text, orv::MsgIcon icon, orv::MsgButtons buttons,
                           const std::string& caption) override {
        {
            std::lock_guard lock(m_timeMutex);
            m_times.push_back(pauses ? pauses->Mark() : SteadyClock::now());
        }
        return FakePrompts::Message(text, icon, buttons, caption);
    }
    LoopPauses* pauses = nullptr;
    SteadyClock::time_point LastTime() const {
        std::lock_guard lock(m_timeMutex);
        return m_times.empty() ? SteadyClock::time_point{} : m_times.back();
    }

private:
    mutable std::mutex m_timeMutex;
    std::vector<SteadyClock::time_point> m_times;
};

// The per-user profile, keeping also every value the console writes.
class RecordingProfile : public orv::MemoryProfile {
public:
    void SetInt(const std::string& section, const std::string& name, int value) override {
        Note(section + "/" + name + "=" + std::to_string(value));
        MemoryProfile::SetInt(section, name, value);
    }
    void SetString(const std::string& section, const std::string& name,
                   const std::string& value) override {
        Note(section + "/" + name + "=" + value);
        MemoryProfile::SetString(section, name, value);
    }
    std::vector<std::string> Written() const {
        std::lock_guard lock(m_notesMutex);
        return m_notes;
    }

private:
    void Note(std::string entry) {
        std::lock_guard lock(m_notesMutex);
        m_notes.push_back(std::move(entry));
    }
    mutable std::mutex m_notesMutex;
    std::vector<std::string> m_notes;
};

// Runs the event loop until cond holds or ms of real time passed.
template <typename Cond> bool SpinEvents(Cond cond, int ms = 20000) {
    const auto end = SteadyClock::now() + std::chrono::milliseconds(ms);
    while (!cond()) {
        if (SteadyClock::now() > end)
            return false;
        QApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

class ConsoleRig : public LinkRig {
protected:
    // The files of the working folder as the console finds them at start.
    struct Files {
        std::vector<uint8_t> settings, aliases, topology;
    };

    // Starts the simulator with chain behind wire, writes the working folder and starts the
    // application in it. record is the settings to start from (the link fields are the rig's).
    void StartConsole(Wire wire, const std::string& chain, orvsim::SimTcpOptions tcp = {},
                      orv::SettingRecord record = orv::DefaultSetting()) {
        std::string error;
        orvsim::SimChain parsed;
        ASSERT_TRUE(parsed.Parse(chain, &error)) << error;
        engine.Chain() = std::move(parsed);
        StartLink(wire, tcp);
        orv::ConClose(); // the console opens the link itself
        m_oldCwd = std::filesystem::current_path();
        std::filesystem::current_path(m_folder.Path());
        orv::g_szCurrentDirectory.clear();
        WriteFolder(record);

        platform.dispatcher = &dispatcher;
        platform.prompts = &timed;
        platform.profile = &recorded;
        platform.passwords = &passwords;
        app = std::make_unique<orv::CVexil>(QStringList{"orvanta"}, platform);
        ASSERT_TRUE(app->InitInstance());
        if (wire == Wire::Pty) {
            // The simulator's terminal, in the profile the console uses.
            recorded.SetInt(orv::kSerialPortsSection, "UseDefaultMap", 0);
            orv::SetComPortPath(kSimComPort, pty->SlavePath());
        }
    }

    void StopConsole() {
        if (app) {
            SpinEvents([] { return !orv::AnyWorkerBusy(); }, 30000);
            app.reset();
        }
        if (!m_oldCwd.empty())
            std::filesystem::current_path(m_oldCwd);
        orv::g_szCurrentDirectory.clear();
        StopLink();
    }

    orv::CMainFrame* Frame() { return app->MainWnd(); }
    orv::CMainView* View() { return Frame()->MainView(); }
    orv::CLeftView* Left() { return Frame()->LeftView(); }

    std::string FolderFile(const char* name) const { return m_folder.File(name); }

    // The simulator's terminal behind a USB serial adapter: the profile names it by a link that
    // goes and comes back with the adapter, as a /dev/serial/by-id link does (an open while it is
    // out never reaches a terminal that another program has made meanwhile under the old name).
    std::string AdapterLink() const { return FolderFile("usb-adapter-port0"); }
    void UseAdapter() {
        ASSERT_TRUE(LinkAdapterTo(pty->SlavePath()));
        orv::SetComPortPath(kSimComPort, AdapterLink());
    }
    // The adapter goes: its terminal closes and its link goes with it.
    void UnplugAdapter() {
        pty->Unplug();
        std::error_code ec;
        std::filesystem::remove(AdapterLink(), ec);
    }
    // It comes back, on a new terminal behind the same link.
    void PlugAdapterBack() {
        std::string error;
        ASSERT_TRUE(pty->Plug(&error)) << error;
        ASSERT_TRUE(WaitForRecord([&] { return pty->Serving(); }));
        ASSERT_TRUE(LinkAdapterTo(pty->SlavePath()));
    }
    Files ReadFolder() const {
        return {TempFolder::Read(m_folder.File(orv::kSettingFileName)),
                TempFolder::Read(m_folder.File(orv::kAliasFileName)),
                TempFolder::Read(m_folder.File("MyDevice.tpg"))};
    }

    TimedPrompts timed;
    RecordingProfile recorded;
    orv::QtUiDispatcher dispatcher;
    orv::MemoryPasswordStore passwords;
    orv::VexilPlatform platform;
    std::unique_ptr<orv::CVexil> app;
    Files written; // what the rig put into the folder

private:
    bool LinkAdapterTo(const std::string& target) {
        std::error_code ec;
        std::filesystem::remove(AdapterLink(), ec);
        std::filesystem::create_symlink(target, AdapterLink(), ec);
        return !ec;
    }
    void WriteFolder(orv::SettingRecord record) {
        const orv::LinkSettings s = Settings();
        record.LinkType = s.linkType;
        record.ComPort = static_cast<uint8_t>(s.comPort);
        record.BaudRate = s.baudRate;
        record.DeviceIp = s.deviceIp;
        record.ClientIp = s.clientIp;
        record.SubnetMask = s.subnetMask;
        record.ServicePort = s.servicePort;
        // The password lives in the store, never in the file.
        passwords.Write(orv::GetLanPassword(record));
        record.LanPassword.fill(0);
        written.settings.assign(orv::kSettingBytes, 0);
        orv::EncodeSetting(record, written.settings.data());
        orv::SealSettingBytes(written.settings.data());
        TempFolder::Write(m_folder.File(orv::kSettingFileName), written.settings);

        orv::SetDefaultAliases();
        orv::SetPresetAliasName(1, "Front of house");
        written.aliases.assign(orv::kAliasFileBytes, 0);
        orv::EncodeAliases(written.aliases.data());
        TempFolder::Write(m_folder.File(orv::kAliasFileName), written.aliases);

        // A topology saved from an earlier detection: a matrix with a receiver on port 1.
        auto root = orv::Create();
        root->m_bAddressPacket[0] = 1;
        std::memcpy(root->m_NodeDescX.Product_Code, "MX0404  ", 8);
        root->m_NodeDescX.Prod_Type = 7;
        root->m_NodeDescX.bTotal_Sink_Ports = 2;
        root->m_NodeDescX.wDeviceFlags = orv::kDeviceSinkPorts;
        root->m_pService = std::make_unique<orv::TNODE_SERVICE>();
        auto rx = orv::Create();
        const uint8_t packet[] = {2, 0, 0x00, 0x01};
        std::memcpy(rx->m_bAddressPacket, packet, sizeof packet);
        std::memcpy(rx->m_NodeDescX.Product_Code, "RX0101  ", 8);
        rx->m_NodeDescX.Prod_Type = 8;
        rx->m_pService = std::make_unique<orv::TNODE_SERVICE>();
        root->SetChild(1, std::move(rx));
        ASSERT_TRUE(orv::EncodeDetectedTopology(root.get(), &written.topology));
        TempFolder::Write(m_folder.File("MyDevice.tpg"), written.topology);
    }

    TempFolder m_folder;
    std::filesystem::path m_oldCwd;
};

} // namespace orvtest
