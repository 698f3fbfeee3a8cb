// Reading character tables from content files.
#include "game/flow/PlayerArrayScriptableObject.h"

#include <map>

#include "core/Content.h"
#include "core/Runtime.h"
#include "reflect/Json.h"

namespace hr::game {
namespace {

// The cache is built on first use, which avoids depending on the order of static initialisation;
// Load fills it and the reset hook empties it.
std::map<std::string, CharacterTable>& Loaded() {
    static std::map<std::string, CharacterTable> tables;
    return tables;
}

// JSON null clears the field, a string is loaded as a table name, and anything else is an error. A
// failed load leaves the field's old value in place.
Status ReadTable(void* value, const void* jp, const std::string&) {
    const json& j = *static_cast<const json*>(jp);
    auto& out = *static_cast<CharacterTable*>(value);
    if (j.is_null()) {
        out = nullptr;
        return Status::Ok();
    }
    if (!j.is_string()) return Status::At("", "expected the name of a character table (content/data/<name>.json)");
    auto table = PlayerArrayScriptableObject::Load(j.get<std::string>());
    if (!table) return table.status();
    out = *table;
    return Status::Ok();
}

// Writes the name and not the contents, so ReadTable can load the same table again from it.
void WriteTable(const void* value, void* jp) {
    const auto& table = *static_cast<const CharacterTable*>(value);
    *static_cast<json*>(jp) = table ? json(table->name) : json(nullptr);
}

// Lives at namespace scope so that the address given to RegisterCustom stays valid.
CustomOps tableOps{"CharacterTable", &ReadTable, &WriteTable};

}  // namespace

Result<CharacterTable> PlayerArrayScriptableObject::Load(const std::string& name) {
    auto& tables = Loaded();
    if (auto it = tables.find(name); it != tables.end()) return it->second;
    json doc;
    std::string file;
    HR_TRY(ReadContentJson("data", "character table", name, doc, &file));
    auto table = std::make_shared<PlayerArrayScriptableObject>();
    ReadContext ctx;
    ctx.file = file;
    HR_TRY(ReadFields(TypeOf<PlayerArrayScriptableObject>(), table.get(), doc, ctx, "", {"name"}));
    // An empty table is refused here and so never reaches the cache.
    if (table->playerScriptableObjects.empty()) return Status::Fail(file, "", "the table has no characters");
    table->name = name;
    // Cached only after every check has passed, so a failed load is tried afresh on the next call.
    tables[name] = table;
    return CharacterTable(table);
}

void PlayerArrayScriptableObject::Register() {
    RegisterCustom<CharacterTable>(&tableOps);
    // Clearing drops only the cache's share; a field that still holds a table keeps it alive.
    Runtime::AddResetHook([] { Loaded().clear(); });
}

void PlayerArrayScriptableObject::Bind(TypeBuilder<PlayerArrayScriptableObject>& b) {
    // The name is not bound because Load sets it from its argument.
    b.Field("playerScriptableObjects", &PlayerArrayScriptableObject::playerScriptableObjects);
}

}  // namespace hr::game
