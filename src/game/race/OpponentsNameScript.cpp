/*
 * Hands out random display names without repeats by drawing from one shared list and recording
 * each result in another. Both lists are static, so callers need no instance; Start empties only
 * the used one. DrawableNames tells getRandomName when the pool is exhausted, and it must cover
 * exactly the entries the draw can reach.
 */
#include "game/race/OpponentsNameScript.h"

#include <algorithm>
#include <set>

#include "core/Random.h"
#include "reflect/Registry.h"

namespace hr::game {

void OpponentsNameScript::Bind(TypeBuilder<OpponentsNameScript>& b) {
    b.Static("opponentNames", &OpponentsNameScript::opponentNames).Static("usedNames", &OpponentsNameScript::usedNames);
}

const std::vector<std::string>& OpponentsNameScript::NameTable() {
    static const std::vector<std::string> table = {
    "ADAM", "ALEX", "ALI", "AMIR", "ANNA", "ARLO", "ARUN", "ASHA", "AVA", "AXEL", "BEN", "BELLA", "BILAL",
    "BORIS", "BRUNO", "CARL", "CHLOE", "CLARA", "COLE", "DAN", "DARIA", "DEAN", "DINA", "DIEGO", "EDDIE",
    "ELIF", "ELLA", "EMIL", "EMMA", "ENZO", "ALEX", "ERIK", "EVA", "FARID", "FELIX", "FINN", "FLORA", "FRED",
    "GABE", "GIA", "GINO", "JAY ", "GRACE", "GUS", "HANA", "HANS", "HARRY", "HUGO", "IDA", "IGOR", "ILSE",
    "IRIS", "IVAN", "JACK", "JADE", "JANA", "JAVI", "JOEL", "JONAS", "JUAN", "MAX", "JUNE", "KAI", "KAREN",
    "KATE", "KENJI", "KIRA", "KOFI", "LARS", "LEA", "LENA", "LEO", "LIAM", "LILY", "LOLA", "LUCA", "LUIS",
    "LUNA", "MAJA", "MARC", "MARIA", "MATEO", "MAX", "MAYA", "MEI", "MILO", "MIRA", "MOLLY", "NADIA", "NALA",
    "LEO", "NICO", "NILS", "NINA", "NOAH", "NORA", "OLGA", "OMAR", "KIM ", "OSCAR", "OTTO", "PABLO", "PAUL",
    "PEDRO", "PIA", "PIPER", "QUINN", "RAFA", "RAJ", "RENE", "RITA", "ROSA", "RUBY", "RUI", "RYAN", "SAM",
    "SARA", "SEAN", "SIMON", "SOFIA", "SAM", "SVEN", "TARA", "TEO", "TESSA", "TIM", "TOBY", "TOM", "UMA",
    "URI", "VERA", "VIC", "VIKTOR", "WADE", "WANDA", "WES", "WILL", "XAVI", "YARA", "YUKI", "NINA", "YUSUF",
    "ZANE", "ZARA", "ZOE", "ABBY", "BODHI", "CYRUS", "DEREK", "FAYE", "GRETA", "HECTOR", "INGA", "ZORAN",
    };
    return table;
}

void OpponentsNameScript::Start() { usedNames.clear(); }

namespace {

/// Different names among the entries the draw can reach (all but the last).
size_t DrawableNames(const std::vector<std::string>& table) {
    // A single entry is also the last one, so nothing could be drawn; this also keeps end() - 1
    // below valid for an empty table.
    if (table.size() < 2) return 0;
    return std::set<std::string>(table.begin(), table.end() - 1).size();
}

}  // namespace

std::string OpponentsNameScript::getRandomName() {
    // A list that already holds names is kept, and the pool size is then worked out from it.
    if (opponentNames.empty()) opponentNames = NameTable();
    const size_t drawable = DrawableNames(opponentNames);
    if (drawable == 0) return "";
    // Without this reset the loop below would never end. The limit counts different names, not
    // entries, because a name listed twice enters usedNames only once.
    if (usedNames.size() >= drawable) usedNames.clear();  // every name is out: start again
    // The upper bound is exclusive: with 154 entries, Range(0, 153) gives 0 to 152.
    const int last = static_cast<int>(opponentNames.size()) - 1;
    for (;;) {
        const std::string& name = opponentNames[Random::Range(0, last)];
        // The comparison is by text, so the second copy of a used name is rejected too and another
        // draw follows.
        if (std::find(usedNames.begin(), usedNames.end(), name) != usedNames.end()) continue;
        usedNames.push_back(name);
        return name;
    }
}

}  // namespace hr::game
