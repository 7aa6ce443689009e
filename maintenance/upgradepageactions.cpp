// The upgrade page's actions: the checks on the UI thread and the start of the two jobs.
#include "link/common.h"
#include "link/linkhooks.h"
#include "link/tuningcontrol.h"
#include "maintenance/core/eepromimage.h"
#include "maintenance/core/imagefile.h"
#include "maintenance/core/lansetupworker.h"
#include "maintenance/core/programworker.h"
#include "maintenance/core/upgraderules.h"
#include "maintenance/core/upgradetexts.h"
#include "maintenance/upgradepage.h"
#include "session/busyflags.h"
#include "session/devicesession.h"
#include "session/pagecontext.h"
#include "session/samedevice.h"
#include "session/workermsg.h"
#include "settings/core/passwordstore.h"
#include "settings/core/settingsrecord.h"
#include "topology/core/node.h"
#include "widgets/controlid.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>

#include <cstring>
#include <memory>
#include <string.h>
#include <string>

namespace orv {

namespace {

void Stop(const std::string& text) {
    GetPrompts().Message(text, MsgIcon::Stop, MsgButtons::Ok);
}

std::string UpgradeMsg(int row) {
    return GetPlainText(g_UpgradeMsg, row, g_bLanguage);
}

// Anything but Ok counts as a no, so callers go on only after explicit consent.
bool Ask(const std::string& text) {
    return GetPrompts().Message(text, MsgIcon::None, MsgButtons::OkCancel) == MsgResult::Ok;
}

} // namespace

// Reads the descriptor from the device again and compares it with the one the node keeps. fresh is
// filled only when the result is Err_None; on the other two ways out the caller must not use it.
int CUpgradePage::CheckNode(CTuningNode* node, NodeDescriptor* fresh) {
    const SameDeviceRead read =
        ReadSameDevice(node->m_bAddressPacket, &node->m_NodeDescX, {.bShowNoAnswer = true});
    if (read.outcome == SameDeviceOutcome::OtherDevice)
        return Err_Product_Code_Mismatch;
    if (!read.NodesDevice())
        return read.rc; // Basic mode or no answer: the read has said so
    // The node's kept mode follows what the device has just reported, so it is right even when the
    // mode changed since the last read.
    SetBootLoaderRunning(node->m_NodeDescX, read.outcome == SameDeviceOutcome::BootLoader);
    *fresh = read.desc;
    return Err_None;
}

// What a job needs of the target, checked before it starts rather than found missing half-way
// through: an EEPROM size for the EEPROM; for the firmware, the device on the link and a known,
// usable program-memory geometry.
bool CUpgradePage::TargetUsable(const CTuningNode* node, const NodeDescriptor& fresh) {
    // m_iTarget is 1 for the EEPROM and 0 for the firmware. The EEPROM branch returns before the
    // link test, so an EEPROM job may go to a device further along.
    if (m_iTarget == 1) {
        if (EepromBytes(fresh) == 0) {
            Stop(LocalText(g_UpgradeRefusal, 5));
            return false;
        }
        return true;
    }
    if (!IsLinkDevice(node->m_bAddressPacket)) {
        Stop(LocalText(g_UpgradeRefusal, 3));
        return false;
    }
    // The order matters: the geometry is computed only for a descriptor whose flash family is
    // known.
    if (!FlashFamilyKnown(fresh) || !FlashGeometryUsable(MakeFlashGeometry(fresh))) {
        Stop(LocalText(g_UpgradeRefusal, 4));
        return false;
    }
    return true;
}

// Packs all the job needs into one parameter block, so that the worker reads neither the page nor
// the node while it runs. The callers have checked the target by then; nothing is checked again
// here.
void CUpgradePage::StartProgramJob(CTuningNode* node, const NodeDescriptor& fresh,
                                   uint8_t operation, const std::string& path) {
    auto job = std::make_shared<UpgradeParam>();
    job->szFileName = path;
    job->bTarget = static_cast<uint8_t>(m_iTarget);
    // A backup ignores the user's setting for the configuration words; program and verify follow
    // it.
    job->bNoConfigWords = operation == kUpgradeBackup ? 0 : g_Setting.NoConfigWords;
    job->bOperation = operation;
    job->dwEepromBytes = EepromBytes(fresh);
    job->fileInfo.wVersion = static_cast<uint16_t>(FirmwareVersion(fresh));
    std::memcpy(job->bAddressPacket, node->m_bAddressPacket, sizeof job->bAddressPacket);
    job->bProgramming = operation == kUpgradeProgram ? 1 : 0;
    // The geometry of the device the job is for, never one left from an earlier device.
    job->nodeDesc = fresh;
    job->geometry = MakeFlashGeometry(fresh);
    g_Setting.UpgradeTarget = static_cast<uint8_t>(m_iTarget);

    // The worker fills the outcome and the end handler reads it. Both lambdas share ownership,
    // since this function returns while the job is still to run.
    auto outcome = std::make_shared<UpgradeOutcome>();
    // The page may be closed before the job ends; the QPointer is then null and the end handler
    // leaves the mode text alone. The context is held as a plain pointer, so it must outlive the
    // job.
    QPointer<CUpgradePage> self(this);
    IPageContext* context = m_pContext;
    const char* name = operation == kUpgradeProgram  ? kProgramJobName
                       : operation == kUpgradeBackup ? kBackupJobName
                                                     : kVerifyJobName;
    m_pContext->StartJob(
        name, &g_bUpgradeBusy,
        [job, outcome](JobControl& control, IJobReport& report) {
            *outcome = ProgramThreadProc(*job, control, report);
            return outcome->end;
        },
        [self, context, job, outcome](const JobEnd& end) {
            // A stopped job ends without a message and leaves the node's kept mode as it was.
            if (end.bStopped)
                return;
            if (outcome->bMainProgram) {
                // The page's node is asked for again, as another may be shown by now. The mode is
                // changed only if the first nine address bytes still match the job's, so a
                // different node never gets this job's result.
                CTuningNode* n = context ? context->PageNode() : nullptr;
                if (n && std::memcmp(n->m_bAddressPacket, job->bAddressPacket, 9) == 0)
                    SetBootLoaderRunning(n->m_NodeDescX, false);
                if (self)
                    self->SetModeText(false);
            }
            GetPrompts().Message(end.text, outcome->icon, MsgButtons::Ok,
                                 LocalText(g_WorkerMsg, 21));
        });
}

// The checks shared by the three buttons, cheapest first: busy state, file, link, device, target.
// It returns the node only when all have passed, and fresh may be used only then. Cancelling the
// file dialog ends it before any device traffic.
CTuningNode* CUpgradePage::PrepareProgramJob(int bOpen, int kind, std::string* path,
                                             NodeDescriptor* fresh) {
    if (!m_pContext || m_pContext->Busy())
        return nullptr;
    if (!BrowseFile(bOpen, kind, path))
        return nullptr;
    // The path is remembered before the device is checked, so a failed check does not lose the
    // user's choice.
    RememberPath(kind, *path);
    DoDataExchange(true);
    CTuningNode* node = m_pContext->PageNode();
    if (!node || m_pContext->OpenLink() != 1 || CheckNode(node, fresh) != Err_None)
        return nullptr;
    return TargetUsable(node, *fresh) ? node : nullptr;
}

// Verify starts straight after the shared checks: it asks nothing and does not switch the device's
// mode.
void CUpgradePage::OnBnClickedVerify() {
    std::string path;
    NodeDescriptor fresh;
    if (CTuningNode* node = PrepareProgramJob(1, m_iTarget, &path, &fresh))
        StartProgramJob(node, fresh, kUpgradeVerify, path);
}

void CUpgradePage::OnBnClickedBackup() {
    // The EEPROM's backup, into a file to write.
    std::string path;
    NodeDescriptor fresh;
    if (CTuningNode* node = PrepareProgramJob(0, 1, &path, &fresh))
        StartProgramJob(node, fresh, kUpgradeBackup, path);
}

// Runs in a fixed order: consent, mode switch, proof of the mode, a look at the file, then the
// job. Each step that fails returns, so the job starts only after all of them.
void CUpgradePage::OnBnClickedProgram() {
    std::string path;
    NodeDescriptor fresh;
    CTuningNode* node = PrepareProgramJob(1, m_iTarget, &path, &fresh);
    if (!node)
        return;
    const int deviceVersion = FirmwareVersion(fresh);
    const bool firmware = m_iTarget == 0;
    if (!Ask(UpgradeMsg(firmware ? 1 : 3)))
        return;
    // Firmware is written by the boot loader, the EEPROM by the main program.
    const bool wantBootLoader = firmware;
    bool changed = false;
    // A device already in the wanted mode gets no command, and changed stays false, which also
    // spares the waits below.
    if (IsBootLoaderRunning(fresh) != wantBootLoader) {
        if (TcChangeMode(nullptr, wantBootLoader ? kModeBootLoader : kModeMainProgram) !=
            Err_None) {
            Stop(UpgradeMsg(2));
            return;
        }
        changed = true;
    }
    bool ready = false;
    // Two tries to see the device in the wanted mode. After a switch each try waits first: with
    // LinkType 0 that is up to 2 x 800 = 1600 ms, otherwise up to 2 x 2000 = 4000 ms. Without a
    // switch the second try follows at once.
    for (int attempt = 0; attempt < 2 && !ready; ++attempt) {
        if (changed)
            DelayMs(g_Setting.LinkType == 0 ? 800 : 2000);
        // The first 22 bytes hold the product code and the mode; the rest stays zero.
        uint8_t bytes[kNodeDescriptorSize] = {};
        uint16_t received = 0;
        NodeDescriptor d;
        // A short answer counts as a failed try. The tests run left to right, so d is decoded only
        // from a full 22 bytes.
        if (TcGetNodeDescriptor(nullptr, bytes, 22, &received) != Err_None || received < 22 ||
            !DecodeNodeDescriptor(bytes, sizeof bytes, &d))
            continue;
        if (IsBootLoaderRunning(d) != wantBootLoader)
            continue;
        // Another product code ends the action without a second try, as waiting would not change
        // which device answers.
        if (MatchDevice(d, &node->m_NodeDescX) == DeviceMatch::OtherCode) {
            ShowOtherDeviceMessage();
            return;
        }
        ready = true;
    }
    if (!ready) {
        Stop(UpgradeMsg(4));
        return;
    }
    // The node and the page take the new mode only now that the device itself has confirmed it.
    SetBootLoaderRunning(node->m_NodeDescX, wantBootLoader);
    SetModeText(wantBootLoader);

    // Read-only: the page only looks at the file; the job reads it again.
    std::vector<uint8_t> file;
    const FileReadResult read = ReadWholeFile(path, &file);
    if (read == FileReadResult::CannotOpen) {
        Stop(FormatText(UpgradeMsg(5).c_str(), path.c_str()));
        return;
    }
    if (read != FileReadResult::Ok) {
        Stop(FormatText(UpgradeMsg(6).c_str(), path.c_str()));
        return;
    }
    if (firmware) {
        FileInfo info;
        // A result other than 0 is itself the row of the message to show. Row 6 is a format that
        // needs the path; the others are shown as they stand.
        const int row = CheckAbnFirstRecord(file, &info);
        if (row != 0) {
            Stop(row == 6 ? FormatText(UpgradeMsg(6).c_str(), path.c_str()) : UpgradeMsg(row));
            return;
        }
        // Only an older file needs consent: version 258 over a device's 259 asks, while 259 over
        // 259 goes straight on.
        if (info.wVersion < deviceVersion && !Ask(UpgradeMsg(10)))
            return;
    } else if (!EepromImageFits(file, EepromBytes(fresh))) {
        Stop(FormatText(UpgradeMsg(11).c_str(), path.c_str()));
        return;
    }
    StartProgramJob(node, fresh, kUpgradeProgram, path);
}

namespace {

// Hands the password the user set to the console's store at once: without a desktop keyring it
// lives for this run only, which the user hears once.
void KeepLanPassword(std::string password) {
    PasswordStore* store = GetPasswordStore();
    // Having no store counts as kept, so no notice appears then. The password is taken by value so
    // that this copy can be wiped, and that happens before the message box can hold things up.
    const bool kept = !store || store->Write(password);
    explicit_bzero(password.data(), password.size());
    if (!kept && store->FirstRunOnlyNotice())
        GetPrompts().Message(LocalText(g_UpgradeRefusal, 10), MsgIcon::Information, MsgButtons::Ok);
}

} // namespace

void CUpgradePage::OnBnClickedLanProgram() {
    if (!m_pContext || m_pContext->Busy())
        return;
    if (g_Setting.LinkType == 1) {
        Stop(LocalText(g_UpgradeRefusal, 1));
        return;
    }
    DoDataExchange(true);
    // The port must be checked before it is stored: the cast to unsigned below would turn -1 into
    // 4294967295.
    if (!ServicePortValid(m_iLanPort)) {
        Stop(LocalText(g_UpgradeRefusal, 6));
        return;
    }
    // An empty password keeps the stored one; any other must be one the module can take.
    QByteArray typed = Control<QLineEdit>(this, IDC_LAN_PASSWORD)->text().toLatin1();
    const bool passwordOk =
        typed.isEmpty() ||
        (LanPasswordValid(typed.constData(), static_cast<size_t>(typed.size())) &&
         Control<QLineEdit>(this, IDC_LAN_PASSWORD)->text().size() == typed.size());
    if (!passwordOk) {
        explicit_bzero(typed.data(), static_cast<size_t>(typed.size()));
        Stop(LocalText(g_UpgradeRefusal, 7));
        return;
    }
    // The settings take the values before the device is contacted, so they stay entered even if
    // the link or the device check then fails.
    g_Setting.DeviceIp = m_dwLanIp;
    g_Setting.SubnetMask = m_dwLanMask;
    g_Setting.GatewayIp = m_dwLanGateway;
    g_Setting.ServicePort = static_cast<uint32_t>(m_iLanPort);
    // Only the DHCP bit is replaced; the other option bits keep their values.
    g_Setting.OptionFlags =
        static_cast<uint8_t>((g_Setting.OptionFlags & ~kOptionDhcp) | (m_bDhcp ? kOptionDhcp : 0));
    if (!typed.isEmpty()) {
        SetLanPassword(&g_Setting, std::string_view(typed.constData(), typed.size()));
        KeepLanPassword(std::string(typed.constData(), static_cast<size_t>(typed.size())));
    }
    explicit_bzero(typed.data(), static_cast<size_t>(typed.size()));

    CTuningNode* node = m_pContext->PageNode();
    NodeDescriptor fresh;
    if (!node || m_pContext->OpenLink() != 1 || CheckNode(node, &fresh) != Err_None)
        return;
    // Unlike Program, this action does not switch modes: a device in its boot loader is refused.
    if (IsBootLoaderRunning(fresh)) {
        Stop(UpgradeMsg(0));
        return;
    }
    auto job = std::make_shared<LanSetupParam>();
    job->dwLanIp = g_Setting.DeviceIp;
    job->dwLanMask = g_Setting.SubnetMask;
    job->dwLanGateway = g_Setting.GatewayIp;
    job->dwLanPort = g_Setting.ServicePort;
    job->bDhcp = static_cast<uint8_t>(m_bDhcp ? 1 : 0);
    // The password comes from the settings, not from the edit, so an empty edit sends the stored
    // one. The copy is always kLanPasswordMax bytes, whatever the password's length.
    std::memcpy(job->szLanPassword, g_Setting.LanPassword.data(), kLanPasswordMax);
    std::memcpy(job->bAddressPacket, node->m_bAddressPacket, sizeof job->bAddressPacket);
    job->bProductType = fresh.Prod_Type;
    std::memcpy(job->bProductCode, fresh.Product_Code, 8);

    auto outcome = std::make_shared<LanSetupOutcome>();
    IPageContext* context = m_pContext;
    m_pContext->StartJob(
        kLanSetupJobName, &g_bLanSetupBusy,
        [job, outcome](JobControl& control, IJobReport& report) {
            LanSetupThreadProc(*job, control, report, outcome.get());
            return outcome->end;
        },
        [context, outcome](const JobEnd& end) {
            // The cached block holds the new values from step 37 on, also when the last send
            // failed.
            if (outcome->bStatusMade && context)
                std::memcpy(context->Session().m_DeviceStatus, outcome->status, kLanStatusBytes);
            // The wipe comes after the status copy, which still needs the outcome, and before the
            // stop test, so a stopped job is wiped too.
            outcome->Wipe();
            if (!end.bStopped)
                GetPrompts().Message(end.text, outcome->icon, MsgButtons::Ok);
        });
}

} // namespace orv
