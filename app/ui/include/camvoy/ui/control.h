// A dialog control: its template (what a resource file would say) and its live state.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace camvoy::ui {

class Dialog;

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const Rect &, const Rect &) = default;
};

struct Rgb {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    friend bool operator==(const Rgb &, const Rgb &) = default;
};

enum class ControlKind {
    Static,
    GroupBox,
    PushButton,
    CheckBox,
    RadioButton,
    Edit,
    Spin,
    Slider,
    DropDownList,
    ListBox,
    ListView,
    TreeView,
    Progress,
    Picture,
    RichText,
    // A composite control: rendered by the widget factory registered for its class name,
    // or, without one, as the embedded child dialog of its state.
    Custom,
};

// Style bits of a control template; each applies to the kinds named.
namespace style {
inline constexpr uint32_t kReadOnly = 0x0001; // edit, rich text
inline constexpr uint32_t kNumber = 0x0002; // edit: digits only
inline constexpr uint32_t kMultiLine = 0x0004; // edit, static
inline constexpr uint32_t kVertical = 0x0008; // slider, progress bar
inline constexpr uint32_t kPushLike = 0x0010; // check box drawn as a toggle button
inline constexpr uint32_t kGroup = 0x0020; // first radio button of a group
inline constexpr uint32_t kDefault = 0x0040; // default push button
inline constexpr uint32_t kCheckBoxes = 0x0080; // list view rows and tree items
inline constexpr uint32_t kRight = 0x0100; // static, edit: right-aligned text
inline constexpr uint32_t kCentre = 0x0200; // static: centred text
inline constexpr uint32_t kSorted = 0x0400; // list box, drop-down list
inline constexpr uint32_t kSetBuddyInt = 0x0800; // spin: writes its position into the buddy
inline constexpr uint32_t kSunken = 0x1000; // static, picture: sunken frame
inline constexpr uint32_t kPassword = 0x2000; // edit
} // namespace style

struct ControlTemplate {
    int id = 0;
    ControlKind kind = ControlKind::Static;
    std::string caption;
    Rect rect;
    uint32_t style = 0;
    int buddy = 0; // spin: the edit it steps
    std::string customClass; // custom: the widget factory's name
};

struct ListItem {
    std::string text;
    int64_t data = 0;
    friend bool operator==(const ListItem &, const ListItem &) = default;
};

struct ListColumn {
    std::string title;
    int width = 60;
};

struct ListRow {
    std::vector<std::string> cells;
    int64_t data = 0;
    bool checked = false;
};

struct TreeItem {
    int handle = 0; // unique within the tree, never 0
    int parent = 0; // 0 for a root item
    std::string text;
    int64_t data = 0;
    bool expanded = false;
};

struct ControlState {
    bool visible = true;
    bool enabled = true;
    std::string text; // caption, edit text, rich text
    int check = 0; // 0 clear, 1 checked, 2 indeterminate
    std::vector<ListItem> items; // list box, drop-down list
    std::vector<ListColumn> columns; // list view
    std::vector<ListRow> rows; // list view
    std::vector<TreeItem> tree; // tree view, parents before children
    int selection = -1; // item or row index; tree: the item's handle (0 none)
    int minimum = 0; // slider, spin, progress bar
    int maximum = 100;
    int position = 0;
    std::optional<Rgb> textColour;
    std::optional<Rgb> windowColour; // slider channel, edit background
    std::optional<Rgb> faceColour; // button, slider face
    std::string toolTip;
    std::string picture; // picture, button image: a picture name of the renderer
    Dialog *child = nullptr; // custom: an embedded dialog, owned elsewhere
};

struct Control {
    ControlTemplate tmpl;
    ControlState state;
};

} // namespace camvoy::ui
