/*
 * Maps command ids to their handlers, with optional rules for enabling and checking. The entries
 * and the observer are static here, so all CommandTable objects share them. Run tests the rule
 * again before calling the handler, then tells the observer. Nothing is locked, so use it from one
 * thread.
 */
#include "session/commands.h"

#include "session/busyflags.h"

#include <iterator>
#include <map>

namespace orv {

namespace {

struct Entry {
    std::function<void()> run;
    std::function<bool()> enabled;
    std::function<bool()> checked;
    const void* owner = nullptr;
};

std::map<int, Entry>& Table() {
    static std::map<int, Entry> table;
    return table;
}

std::function<void()>& RunObserver() {
    static std::function<void()> observer;
    return observer;
}

void Ran() {
    // A copy: the observer may replace itself.
    if (std::function<void()> observer = RunObserver())
        observer();
}

} // namespace

void CommandTable::Set(int id, std::function<void()> run, std::function<bool()> enabled,
                       const void* owner) {
    // Replaces the whole entry, its check included, so SetChecked must come after Set.
    Table()[id] = Entry{std::move(run), std::move(enabled), {}, owner};
}

void CommandTable::SetChecked(int id, std::function<bool()> checked) {
    Table()[id].checked = std::move(checked);
}

void CommandTable::RemoveOwnedBy(const void* owner) {
    // Null is the owner of entries set without one; going on would remove them all.
    if (!owner)
        return;
    for (auto it = Table().begin(); it != Table().end();)
        it = it->second.owner == owner ? Table().erase(it) : std::next(it);
}

void CommandTable::Clear() {
    Table().clear();
    RunObserver() = nullptr;
}

bool CommandTable::Has(int id) const {
    return Table().count(id) != 0;
}

bool CommandTable::HasRule(int id) const {
    auto it = Table().find(id);
    return it != Table().end() && it->second.enabled;
}

bool CommandTable::HasCheck(int id) const {
    auto it = Table().find(id);
    return it != Table().end() && it->second.checked;
}

bool CommandTable::Checked(int id) const {
    auto it = Table().find(id);
    return it != Table().end() && it->second.checked && it->second.checked();
}

void CommandTable::SetRunObserver(std::function<void()> observer) {
    RunObserver() = std::move(observer);
}

bool CommandTable::Enabled(int id) const {
    auto it = Table().find(id);
    if (it == Table().end())
        return false;
    // A command without a rule stays enabled, even while the UI thread waits for a device.
    if (!it->second.enabled)
        return true;
    // Shown as Run takes it: refused while the UI thread waits for a device.
    return !g_bDeviceWaitBusy.load() && it->second.enabled();
}

bool CommandTable::Run(int id) const {
    auto it = Table().find(id);
    if (it == Table().end() || !it->second.run)
        return false;
    // The same test as in Enabled, made afresh because the state may have changed since the
    // command was shown.
    if (it->second.enabled && (g_bDeviceWaitBusy.load() || !it->second.enabled()))
        return false;
    // A copy: the handler may change the table.
    const std::function<void()> run = it->second.run;
    run();
    // The observer hears of commands that ran, not of refused ones.
    Ran();
    return true;
}

CommandTable& Commands() {
    static CommandTable table;
    return table;
}

} // namespace orv
