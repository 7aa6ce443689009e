/*
 * Stands in for the whole application around one routing page, so a test can press its controls
 * and see what reaches the device. The constructor takes a chain text, SetUp starts the link with
 * known globals, and the test then calls Select and Open in that order, because Open hands the
 * page a context whose node and session Select fills. What the page did is read back from the
 * simulator's frame log, its stored blocks and the scripted prompts. The application's globals are
 * shared by all tests in the process, so they are saved in SetUp and put back in TearDown.
 */
#pragma once
// A routing page against the simulator: the link on the in-memory pipe and the manual clock,
// scripted prompts, a page context whose selected node is a device of the simulator's chain,
// and the session as acquiring that device leaves it.
#include "link/common.h"
#include "link/tuningcontrol.h"
#include "pages/routingoverlay.h"
#include "pages/routingpage.h"
#include "session/busyflags.h"
#include "session/devicesession.h"
#include "session/preset.h"
#include "settings/core/aliasfile.h"
#include "settings/core/settingsrecord.h"
#include "tests/routing/pagecontextfake.h"
#include "tests/sim/simcommands.h"
#include "tests/sim/simrouting.h"
#include "tests/support/linkrig.h"
#include "topology/core/node.h"
#include "widgets/colorbutton.h"
#include "widgets/controlid.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace orvtest {

// Called from the fixture's initialiser list and returning a value, so it reports a bad chain with
// EXPECT; ASSERT compiles only in functions that return void.
inline orvsim::SimChain ParseRoutingChain(const std::string& text) {
    orvsim::SimChain chain;
    std::string error;
    EXPECT_TRUE(chain.Parse(text, &error)) << error;
    return chain;
}

// A service setting as the device received it.
struct SentSetting {
    // Counted from 0 as on the wire: input or output 1 is port 0.
    uint8_t port;
    uint8_t id;
    uint32_t value;
    bool addressed;
    bool operator==(const SentSetting&) const = default;
};
// GoogleTest finds this by argument lookup and uses it to show mismatched sends. The longest text,
// with three-digit port and id, is 41 characters and fits the buffer.
inline void PrintTo(const SentSetting& s, std::ostream* os) {
    char text[64];
    std::snprintf(text, sizeof text, "{port %d, id %d, 0x%08X%s}", s.port, s.id, s.value,
                  s.addressed ? ", addressed" : "");
    *os << text;
}

// What the device had received when the page made its first control.
class FirstControlWatch : public QObject {
public:
    explicit FirstControlWatch(const orvsim::SimEngine& engine) : m_engine(engine) {}
    // Stays -1 until a child widget appears, so 0 means "a control came before any frame" and not
    // "no control came".
    int framesBefore = -1;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // ChildAdded can arrive while the child is still being constructed, so nothing beyond
        // isWidgetType is asked of it. The test for a negative count keeps the first value when
        // more controls follow.
        if (event->type() == QEvent::ChildAdded && framesBefore < 0 &&
            static_cast<QChildEvent*>(event)->child()->isWidgetType())
            framesBefore = static_cast<int>(m_engine.Log().size());
        // The event goes on to the page; the watch only looks.
        return false;
    }

private:
    const orvsim::SimEngine& m_engine;
};

class RoutingPageFixture : public LinkRig, public ::testing::Test {
protected:
    // The link is not started here; the wire is kept for SetUp, which passes it to StartLink.
    explicit RoutingPageFixture(const std::string& chain, Wire wire = Wire::Pipe)
        : LinkRig(ParseRoutingChain(chain)), m_Wire(wire) {}

    void SetUp() override {
        m_SavedSetting = orv::g_Setting;
        m_SavedPresetAlias = orv::g_PresetAlias;
        m_SavedPortAlias = orv::g_PortAlias;
        m_SavedLanguage = orv::g_bLanguage;
        orv::g_bLanguage = 0;
        orv::g_Setting = orv::SettingRecord();
        orv::g_Setting.LinkType = 0;
        // With auto-apply on, a click on the page sends at once. Tests that want it off click the
        // page's own check box.
        orv::g_Setting.OptionFlags = orv::kOptionAutoApply;
        orv::SetDefaultAliases();
        orv::g_bUpgradeBusy = 0;
        orv::g_bWorkerBusy = 0;
        orv::g_bLanSetupBusy = 0;
        StartLink(m_Wire);
        context.link = Settings();
        StartInTuningMode();
        host.resize(1100, 700);
    }

    void TearDown() override {
        // The page goes first: it was given the address of context, which holds a plain pointer to
        // the node.
        page.reset();
        node.reset();
        StopLink();
        orv::g_bWorkerBusy = 0;
        orv::g_Setting = m_SavedSetting;
        orv::g_PresetAlias = m_SavedPresetAlias;
        orv::g_PortAlias = m_SavedPortAlias;
        orv::g_bLanguage = m_SavedLanguage;
    }

    // The path must be in the chain, as the result of Find is dereferenced directly.
    orvsim::SimDevice& Device(const orvsim::SimPath& path = {0x00}) {
        return *engine.Chain().Find(path);
    }

    // Selects the device at path as the tree would after acquiring it.
    void Select(const orvsim::SimPath& path = {0x00}) {
        // The descriptor and trailer are read from the simulator now, so a test that changes them
        // or the routing method must do so before this call.
        orvsim::SimDevice& d = Device(path);
        node = orv::Create();
        orv::DecodeNodeDescriptor(d.descriptor.data(), d.descriptor.size(), &node->m_NodeDescX);
        // Byte 0 holds the number of steps and the steps begin at byte 2: path 00.02 gives 2 in
        // byte 0, 0x00 in byte 2 and 0x02 in byte 3.
        node->m_bAddressPacket[0] = static_cast<uint8_t>(path.size());
        for (size_t i = 0; i < path.size(); ++i)
            node->m_bAddressPacket[2 + i] = path[i];
        context.node = node.get();
        context.session = orv::CDeviceSession{};
        context.session.SetFormat(orv::ChooseAvSettingFormat(node->m_NodeDescX.Prod_Type,
                                                             node->m_NodeDescX.Product_Code));
        context.session.UnpackTrailer(orvsim::SimTrailer(d).data());
    }

    // Makes the page for the selected device and initialises it as its first showing does.
    template <typename Page> Page* Open() {
        // The page becomes a child of host but is owned by the unique_ptr; deleting it takes it
        // out of host, so it is not deleted twice. A page from an earlier Open is destroyed here.
        auto* p = new Page(&host, &context);
        page.reset(p);
        host.show();
        p->setGeometry(0, 0, 1090, 690);
        p->show();
        p->OnInitDialog();
        return p;
    }

    // The device's block of a preset (made if missing).
    std::vector<uint8_t>& PresetBlock(int preset, const orvsim::SimPath& path = {0x00}) {
        char key[16];
        // Preset 10 has the key "preset.0A". The reference returned is the simulator's own
        // storage, so a test can write through it without sending a frame.
        std::snprintf(key, sizeof key, "preset.%02X", preset);
        orvsim::SimDevice& d = Device(path);
        return orvsim::SimBlob(d, key, static_cast<size_t>(orvsim::SimAvSettingLength(d)));
    }
    std::vector<uint8_t>& AvBlock(const orvsim::SimPath& path = {0x00}) {
        orvsim::SimDevice& d = Device(path);
        return orvsim::SimBlob(d, "av", static_cast<size_t>(orvsim::SimAvSettingLength(d)));
    }
    // The block of a record in the format of the device at path.
    std::vector<uint8_t> Packed(const orv::PRESET& rec, const orvsim::SimPath& path = {0x00}) {
        orvsim::SimDevice& d = Device(path);
        // Packed into a buffer of the largest size, then cut to the length of this device's
        // format, so that the result can replace or be compared with a block.
        std::vector<uint8_t> b(orv::kAvSettingBufferSize, 0);
        orv::PackAvSetting(rec, static_cast<uint8_t>(orvsim::SimAvFormat(d)), 16, 16, b.data());
        b.resize(static_cast<size_t>(orvsim::SimAvSettingLength(d)));
        return b;
    }

    std::vector<SentSetting> ServiceSends() const {
        std::vector<SentSetting> out;
        for (const orvsim::SimFrame& f : engine.Log()) {
            // Whole AV settings use the same command but are longer; the size of six keeps them
            // out.
            if (f.command != orv::TC_SET_SERVICE_SETTING || f.params.size() != 6)
                continue;
            const auto& p = f.params;
            // The value travels low byte first: 04 00 04 00 reads as 0x00040004. The top byte is
            // widened before its shift so that it cannot run into the sign bit of an int.
            out.push_back({p[0], p[1],
                           static_cast<uint32_t>(p[2] | (p[3] << 8) | (p[4] << 16)) |
                               (static_cast<uint32_t>(p[5]) << 24),
                           f.addressed});
        }
        return out;
    }
    // Whole AV settings written (TcSetAVSetting), oldest first.
    std::vector<orvsim::SimFrame> AvWrites() const {
        std::vector<orvsim::SimFrame> out;
        // A port and id of 0xFF mark a whole setting; the packed block follows these two bytes.
        for (const orvsim::SimFrame& f : engine.Log())
            if (f.command == orv::TC_SET_SERVICE_SETTING && f.params.size() >= 2 &&
                f.params[0] == 0xFF && f.params[1] == 0xFF)
                out.push_back(f);
        return out;
    }
    int Count(uint8_t command) const { return engine.FrameCount(command); }
    // Answers the next frames of a command with these statuses, then lets the device answer.
    void ScriptStatuses(uint8_t command, std::vector<uint8_t> statuses) {
        // The handler outlives this call, so the script and its position are held by shared
        // pointers. With {0x8C} the first frame gets 0x8C and later ones 0x80.
        auto script = std::make_shared<std::vector<uint8_t>>(std::move(statuses));
        auto calls = std::make_shared<size_t>(0);
        engine.SetHandler(command, [script, calls](orvsim::SimEngine&, orvsim::SimDevice&,
                                                   const orvsim::SimFrame&) {
            const size_t i = (*calls)++;
            return orvsim::SimReply::MakeStatus(i < script->size() ? (*script)[i] : 0x80);
        });
    }

    // The cast is unchecked: T must be the control's real class. A control that was not made gives
    // null.
    template <typename T = QWidget> T* Control(int id) {
        return static_cast<T*>(orv::FindControl(page.get(), id));
    }
    orv::CColorButton* Button(int id) { return Control<orv::CColorButton>(id); }
    QSlider* Slider(int id) { return Control<QSlider>(id); }
    QCheckBox* Check(int id) { return Control<QCheckBox>(id); }
    bool Highlighted(int id) { return Button(id)->m_bUseButtonColors != 0; }
    const std::vector<orv::RouteLine>& Lines() { return page->Overlay()->Lines(); }
    std::vector<std::string> Shown() const {
        std::vector<std::string> out;
        for (const auto& s : prompts.All())
            out.push_back(s.text);
        return out;
    }
    // Runs action while the next modal dialog is answered by answer (which gets the dialog).
    void WithModal(const std::function<void(QWidget*)>& answer,
                   const std::function<void()>& action) {
        // The timer is set before action runs, because action blocks in the dialog's event loop
        // and that loop is what fires it. If no dialog opens, the ASSERT fails when events are
        // next processed.
        QTimer::singleShot(0, [answer] {
            QWidget* modal = QApplication::activeModalWidget();
            ASSERT_NE(modal, nullptr);
            answer(modal);
        });
        action();
    }

    FakePageContext context;
    QWidget host;
    std::unique_ptr<orv::CTuningNode> node;
    std::unique_ptr<orv::CRoutingPage> page;

private:
    Wire m_Wire;
    orv::SettingRecord m_SavedSetting;
    std::array<orv::PRESET_ALIAS, orv::kPresetAliasCount> m_SavedPresetAlias;
    std::array<orv::PORT_ALIAS, orv::kPortAliasCount> m_SavedPortAlias;
    uint8_t m_SavedLanguage = 0;
};

} // namespace orvtest
