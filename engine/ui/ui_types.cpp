// Scene-file registration of the UI components.
#include "engine/scene_files/type_builder.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text_label.hpp"

namespace ph {

PH_DESCRIBE_TYPE(RectTransform) {
  t.field("anchor", &RectTransform::anchor);
  t.field("offset", &RectTransform::offset);
  t.field("size", &RectTransform::size);
  // When this is set, UiLayout returns the parent's rectangle as it stands, so anchor, offset,
  // size and the object's local position have no effect.
  t.field("stretch", &RectTransform::stretch);
  t.field("overlaps", &RectTransform::overlaps);
}

PH_DESCRIBE_TYPE(Canvas) {
  t.field("sort_order", &Canvas::sort_order);
}

PH_DESCRIBE_TYPE(Image) {
  // An alpha of 0 also lets presses through to what lies behind.
  t.field("color", &Image::color);
  t.field("sprite", &Image::sprite);
  t.field("only_with_text", &Image::only_with_text);
}

PH_DESCRIBE_TYPE(TextLabel) {
  t.field("text", &TextLabel::text);
  t.field("color", &TextLabel::color);
  t.field("font_size", &TextLabel::font_size);
  t.field("align", &TextLabel::align);
  t.field("only_with_image", &TextLabel::only_with_image);
}

PH_DESCRIBE_TYPE(Button) {
  t.field("interactable", &Button::interactable);
  // Each binding goes through FieldCodec<ButtonBinding>, whose format has the keys object, script,
  // operation and int; the op pointer is not among them.
  t.field("on_click", &Button::on_click);
}

}  // namespace ph
