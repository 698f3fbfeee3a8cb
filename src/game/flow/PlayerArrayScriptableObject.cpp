// Reading character tables from content files.
#include "game/flow/PlayerArrayScriptableObject.h"

#include <map>

#include "core/Content.h"
#include "core/Runtime.h"
#include "reflect/Json.h"

namespace hr::game {
namespace {

std::map<std::string, CharacterTable>& Loaded() {
    static std::map<std::string, CharacterTable> tables;
    return tables;
}

std::string ReadTable(void* value, const void* jp, const std::string&) {
    const json& j = *static_cast<const json*>(jp);
    auto& out = *static_cast<CharacterTable*>(value);
    if (j.is_null()) {
        out = nullptr;
        return "";
    }
    if (!j.is_string()) return "expected the name of a character table (content/data/<name>.json)";
    std::string error;
    out = PlayerArrayScriptableObject::Load(j.get<std::string>(), &error);
    return error;
}

void WriteTable(const void* value, void* jp) {
    const auto& table = *static_cast<const CharacterTable*>(value);
    *static_cast<json*>(jp) = table ? json(table->name) : json(nullptr);
}

CustomOps tableOps{"CharacterTable", &ReadTable, &WriteTable};

}  // namespace

CharacterTable PlayerArrayScriptableObject::Load(const std::string& name, std::string* error) {
    auto& tables = Loaded();
    if (auto it = tables.find(name); it != tables.end()) return it->second;
    json doc;
    std::string file;
    std::string err = ReadContentJson("data", "character table", name, doc, &file);
    auto table = std::make_shared<PlayerArrayScriptableObject>();
    if (err.empty()) {
        try {
            ReadContext ctx;
            ctx.file = file;
            ReadFields(TypeOf<PlayerArrayScriptableObject>(), table.get(), doc, ctx, "", {"name"});
        } catch (const ContentError& e) {
            err = file + ": " + (e.where.empty() ? "" : e.where + ": ") + e.what();
        }
    }
    if (err.empty() && table->playerScriptableObjects.empty()) err = file + ": the table has no characters";
    if (!err.empty()) {
        if (error) *error = err;
        return nullptr;
    }
    table->name = name;
    tables[name] = table;
    return table;
}

void PlayerArrayScriptableObject::Register() {
    RegisterCustom<CharacterTable>(&tableOps);
    Runtime::AddResetHook([] { Loaded().clear(); });
}

void PlayerArrayScriptableObject::Bind(TypeBuilder<PlayerArrayScriptableObject>& b) {
    b.Field("playerScriptableObjects", &PlayerArrayScriptableObject::playerScriptableObjects);
}

}  // namespace hr::game
