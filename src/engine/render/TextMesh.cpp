// Text meshes: registration.
#include "render/TextMesh.h"

#include "reflect/Registry.h"
#include "render/RenderLists.h"

namespace hr {

// Membership in the render lists' texts follows the enabled state: Add is given listSlot_ and
// Remove takes the same slot back, so the slot belongs to one list entry. Bind registers the
// public fields by name.
void TextMesh::OnEnable() { RenderLists::Get().texts.Add(this, listSlot_); }
void TextMesh::OnDisable() { RenderLists::Get().texts.Remove(listSlot_); }

void TextMesh::Bind(TypeBuilder<TextMesh>& b) {
    b.Field("text", &TextMesh::text)
        .Field("color", &TextMesh::color)
        .Field("characterSize", &TextMesh::characterSize)
        .Field("fontSize", &TextMesh::fontSize)
        .Field("fontStyle", &TextMesh::fontStyle)
        .Field("anchor", &TextMesh::anchor)
        .Field("alignment", &TextMesh::alignment)
        .Field("lineSpacing", &TextMesh::lineSpacing)
        .Field("offsetZ", &TextMesh::offsetZ)
        .Field("font", &TextMesh::font);
}

}  // namespace hr
