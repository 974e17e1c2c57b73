#include "game/progress/SolutionsFile.h"

namespace veltis::game::SolutionsFile {

bool Entry::optimal() const {
    return record.value("optimal", false);
}

void forEach(const engine::JsonStore& store, const std::function<bool(const Entry&)>& visit) {
    const auto table = store.loadTable(PATH, engine::BaseDir::Resource);
    if (!table || !table->is_array()) {
        return;
    }
    for (const auto& record : *table) {
        if (!record.is_object()) {
            continue;
        }
        const auto id = record.find("levelID");
        const auto moves = record.find("moves");
        if (id == record.end() || moves == record.end() || !moves->is_string()) {
            continue;
        }
        if (!visit(Entry{*id, moves->get<std::string>(), record})) {
            return;
        }
    }
}

}  // namespace veltis::game::SolutionsFile
