#include "link/conlink.h"

#include "link/common.h"
#include "link/comport.h"
#include "link/linkhooks.h"
#include "link/promptread.h"
#include "link/socketport.h"
#include "platform/trace.h"

#include <atomic>

namespace orv {

std::atomic<uint16_t> g_wLinkType{0};

namespace {
// Installed replacements; an empty slot uses the real transport.
Transport* g_transports[2] = {nullptr, nullptr};

Transport* Slot(uint16_t linkType) {
    if (linkType >= 2)
        return nullptr;
    if (g_transports[linkType])
        return g_transports[linkType];
    return linkType == 0 ? static_cast<Transport*>(&SerialTransport())
                         : static_cast<Transport*>(&SocketTransport());
}

Transport* Active() {
    return Slot(g_wLinkType);
}

// Whether the link the user opened stays theirs (until a close or a failed open): a link that
// goes down under it is opened again, with the settings stored then (those it was opened with
// when nothing stores any).
std::atomic<bool> g_bLinkWanted{false};
LinkSettings g_wantedSettings;
// A reopen was tried since the user's last action, or the link went down during it: each action
// that finds the link down opens it again once.
std::atomic<bool> g_bReopenTried{false};
} // namespace

std::recursive_mutex& LinkMutex() {
    static std::recursive_mutex mutex;
    return mutex;
}

void ConSetTransport(uint16_t linkType, Transport* transport) {
    LinkGuard guard(LinkMutex());
    if (linkType < 2)
        g_transports[linkType] = transport;
}

void ConResetState() {
    LinkGuard guard(LinkMutex());
    g_bLinkWanted = false;
    g_bReopenTried = false;
    // An installed transport is closed before it is let go, the active one or not.
    for (Transport*& t : g_transports) {
        if (t)
            t->Close();
        t = nullptr;
    }
    ComResetState();
    SocResetState();
    g_wLinkType = 0;
}

Transport* ConGetTransport(uint16_t linkType) {
    return Slot(linkType);
}

int ConOpenQuiet(const LinkSettings& s, std::string* message) {
    if (LinkCallRefused())
        return 0; // the link is in use by the exchange that waits
    if (LinkCallGoesOffUi())
        return RunOffUi([&] { return ConOpenQuiet(s, message); });
    LinkGuard guard(LinkMutex());
    LinkShowIcon(true);
    int result = 0;
    std::string hint, text;
    if (s.linkType == 0) {
        Transport* t = Slot(0);
        if (t && t->Open(s, &hint)) {
            g_wLinkType = 0;
            result = 1;
        } else {
            text = FormatText(LocalText(g_LinkErr, 1), s.comPort);
        }
    } else if (s.linkType == 1) {
        Transport* t = Slot(1);
        if (t && t->Open(s, &hint)) {
            g_wLinkType = 1;
            result = 1;
        } else {
            text = FormatText(LocalText(g_LinkErr, 2), static_cast<int>((s.deviceIp >> 24) & 0xFF),
                              static_cast<int>((s.deviceIp >> 16) & 0xFF),
                              static_cast<int>((s.deviceIp >> 8) & 0xFF),
                              static_cast<int>(s.deviceIp & 0xFF), static_cast<int>(s.servicePort));
        }
    }
    if (!text.empty() && !hint.empty())
        text += "\r\n" + hint;
    if (message)
        *message = text;
    // The user's link from now on, or none: a failed open closed what there was.
    g_bLinkWanted = result == 1;
    if (result == 1) {
        g_wantedSettings = s;
        g_bReopenTried = false;
    }
    LinkShowIcon(false);
    LinkStateChanged();
    return result;
}

int ConOpen(const LinkSettings& s) {
    std::string message;
    const int result = ConOpenQuiet(s, &message);
    if (!result && !message.empty())
        ShowMessage(message, MsgIcon::Stop);
    return result;
}

int ConReceiveData(uint8_t* buffer, int n, int* received) {
    *received = 0;
    if (n == 0)
        return ConReadPrompt(buffer, kPromptBufferSize, received);
    Transport* t = Active();
    return t && t->ReceiveData(buffer, n, received) ? 1 : 0;
}

int ConReadPrompt(uint8_t* buffer, int capacity, int* received) {
    *received = 0;
    Transport* t = Active();
    return t ? ReadPromptReply(*t, buffer, capacity, received) : 0;
}

int ConWriteBlock(const uint8_t* buffer, int n) {
    Transport* t = Active();
    return t && t->WriteBlock(buffer, n) ? 1 : 0;
}

int ConClose() {
    if (LinkCallRefused())
        return 0;
    if (LinkCallGoesOffUi())
        return RunOffUi([] { return ConClose(); });
    LinkGuard guard(LinkMutex());
    g_bLinkWanted = false;
    Transport* t = Active();
    const int result = t ? t->Close() : 0;
    LinkStateChanged();
    return result;
}

int ConPurgePort() {
    Transport* t = Active();
    return t ? t->Purge() : 0;
}

void ConSetReadTimeOut(uint16_t timeOut) {
    if (Transport* t = Active())
        t->SetReadTimeOut(timeOut);
}

int ConIsOpen() {
    Transport* t = Active();
    return t && t->IsOpen() ? 1 : 0;
}

bool ConLinkLost() {
    Transport* t = Active();
    return !t || t->Lost();
}

bool ConLinkDown() {
    // Read without the link's lock: the window asks while an exchange holds it.
    return g_bLinkWanted && ConLinkLost();
}

bool ConReopenIfDown() {
    if (!g_bLinkWanted)
        return true;
    {
        LinkGuard guard(LinkMutex());
        if (Transport* t = Active())
            t->CheckLine();
    }
    if (!ConLinkLost())
        return true;
    // A device that restarted, an adapter put back: the link comes back at the next use,
    // once for each action, so a device still away costs one message, not one per command.
    if (g_bReopenTried.exchange(true))
        return false;
    ORV_TRACE("ConReopenIfDown(): the link is down, opened again\r\n");
    // The settings as they are stored now: a port or address the user chose since is the one
    // used, never the one the link had before.
    LinkSettings settings;
    {
        LinkGuard guard(LinkMutex());
        settings = LinkStoredSettings(g_wantedSettings);
    }
    std::string message;
    if (ConOpenQuiet(settings, &message) == 1)
        return true;
    // Still the user's link: the next action tries again.
    g_bLinkWanted = true;
    if (!message.empty())
        ShowMessage(message, MsgIcon::Stop);
    return false;
}

void ConNoteUserAction() {
    g_bReopenTried = false;
}

void ConLinkWentDown() {
    g_bReopenTried = true;
    LinkStateChanged();
}

uint64_t ConConnection() {
    Transport* t = Active();
    return (uint64_t{g_wLinkType} << 32) | (t ? t->Connection() : 0u);
}

} // namespace orv
