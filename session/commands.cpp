#include "session/commands.h"

#include <map>

namespace orv {

namespace {

struct Entry {
    std::function<void()> run;
    std::function<bool()> enabled;
};

std::map<int, Entry>& Table() {
    static std::map<int, Entry> table;
    return table;
}

} // namespace

void CommandTable::Set(int id, std::function<void()> run, std::function<bool()> enabled) {
    Table()[id] = Entry{std::move(run), std::move(enabled)};
}

void CommandTable::Clear() {
    Table().clear();
}

bool CommandTable::Has(int id) const {
    return Table().count(id) != 0;
}

bool CommandTable::Enabled(int id) const {
    auto it = Table().find(id);
    return it != Table().end() && (!it->second.enabled || it->second.enabled());
}

bool CommandTable::Run(int id) const {
    auto it = Table().find(id);
    if (it == Table().end() || !it->second.run || (it->second.enabled && !it->second.enabled()))
        return false;
    it->second.run();
    return true;
}

bool CommandTable::Invoke(int id) const {
    auto it = Table().find(id);
    if (it == Table().end() || !it->second.run)
        return false;
    it->second.run();
    return true;
}

CommandTable& Commands() {
    static CommandTable table;
    return table;
}

} // namespace orv
