/*
 * Parses a description text into a DescriptionContent by recursive descent over ScanElement.
 * ParseDescription builds a Parser that holds the load mode and a reference to the caller's
 * content. Document checks the CameraType root and reads its Name. Children then walks each
 * sequence of elements and hands every element to the member function it was given: RootChild,
 * Filter or Control. Control keeps only known keywords and passes their content to Detail, which
 * picks Range or ItemList from the first inner element. The first nonzero code stops the whole
 * parse and carries the position where scanning stopped. Entries already added to the content
 * stay.
 */
#include "description/description_parser.h"

#include "description/attribute_reader.h"
#include "description/description_errors.h"
#include "description/element_scanner.h"

namespace camvoy::description {
namespace {

using Text = std::optional<std::string_view>;

// Strips space, tab, CR and LF from both ends, so a pattern written as "  AB-1\r\n" is kept as
// "AB-1".
std::string_view Trim(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Case-insensitive: the formula language itself ignores the case of names.
bool ContainsName(std::string_view text, std::string_view name)
{
    // Slides a window as long as the name over the text. Writing the bound as pos + size <=
    // text.size() keeps it from underflowing when the name is longer than the text. The name may
    // sit inside a longer word, so "REG / 2" contains "reg" at position 0.
    for (size_t pos = 0; pos + name.size() <= text.size(); ++pos) {
        if (TagIs(text.substr(pos, name.size()), name))
            return true;
    }
    return false;
}

// Holds no parse state of its own apart from the mode and the content reference. Every handler
// appends straight into the caller's object, which is why a failed parse leaves earlier entries in
// place.
class Parser {
public:
    Parser(uint32_t mode, DescriptionContent &content)
        : mode_(mode)
        , content_(content)
    {
    }

    ParseOutcome Document(std::string_view text);

private:
    // The member-function pointer picks the handler for each element of the sequence. This lets a
    // single loop serve the root, the filter list and the control list.
    ParseOutcome Children(std::string_view text, ParseOutcome (Parser::*child)(const Element &));
    ParseOutcome RootChild(const Element &element);
    ParseOutcome Filter(const Element &element);
    ParseOutcome Control(const Element &element);
    ParseOutcome Detail(std::string_view content, CControlDescription &control);
    ParseOutcome Range(const Element &first, std::string_view rest, CValueRange &range);
    ParseOutcome ItemList(const Element &list, CItemList &items);
    ParseOutcome Pair(const Element &element, std::string_view keyName, std::string_view valueName,
        std::map<std::string, std::string> &table);

    uint32_t mode_;
    DescriptionContent &content_;
};

// Pairs a code with the pointer into the text, from which the caller works out an error offset.
ParseOutcome Fail(uint32_t code, const char *at)
{
    return {code, at};
}

ParseOutcome Parser::Document(std::string_view text)
{
    Element root;
    ScanResult scan = ScanElement(text, root);
    // Empty text, blank text or text that does not start with "<" all count as an empty
    // description and succeed.
    if (scan.code == kDescStartTagNotFound)
        return {}; // no element at all: an empty description
    if (scan.code != 0)
        return Fail(scan.code, scan.at);
    // A root that is self-closed or has empty content, such as "<CameraType Name="X"/>", is a
    // syntax error at its "<".
    if (!TagIs(root.tag, "CameraType") || !root.content)
        return Fail(kDescSyntaxError, root.start);
    if (!root.attributes)
        return Fail(kDescRootWithoutAttributes, root.start);
    // The root is known to have attributes at this point. A Name that is simply absent leaves the
    // name as it was, while a malformed one fails.
    if (uint32_t code = ReadTextAttribute(root.attributes, "Name", content_.name))
        return Fail(code, root.start);
    return Children(*root.content, &Parser::RootChild);
}

// Scans a sequence of elements; anything that is not an element ends it normally.
ParseOutcome Parser::Children(std::string_view text, ParseOutcome (Parser::*child)(const Element &))
{
    // ScanElement advances `text`, so each pass reads the next sibling. Any stray non-element text
    // ends the sequence quietly, and the siblings after it are dropped.
    for (;;) {
        Element element;
        ScanResult scan = ScanElement(text, element);
        if (scan.code == kDescStartTagNotFound)
            return {};
        if (scan.code != 0)
            return Fail(scan.code, scan.at);
        ParseOutcome outcome = (this->*child)(element);
        if (outcome.code != 0)
            return outcome;
    }
}

ParseOutcome Parser::RootChild(const Element &element)
{
    // Param and Alias are read when either bit is set, while patterns and controls each need their
    // own bit. DESC_LOAD_ALL sets every bit.
    bool anyBit = (mode_ & (DESC_LOAD_FILTERS | DESC_LOAD_CONTROLS)) != 0;
    if (TagIs(element.tag, "CamerasFilters") && (mode_ & DESC_LOAD_FILTERS))
        return element.content ? Children(*element.content, &Parser::Filter) : ParseOutcome {};
    if (TagIs(element.tag, "IHM") && (mode_ & DESC_LOAD_CONTROLS))
        return element.content ? Children(*element.content, &Parser::Control) : ParseOutcome {};
    if (TagIs(element.tag, "Param") && anyBit)
        return Pair(element, "Name", "Val", content_.parameters);
    if (TagIs(element.tag, "Alias") && anyBit)
        return Pair(element, "Text", "As", content_.aliases);
    return {}; // skipped, the register map included
}

ParseOutcome Parser::Filter(const Element &element)
{
    // The tag is compared without regard to case, so "<camera>" also counts. Empty or all-blank
    // contents add no pattern.
    if (TagIs(element.tag, "Camera") && element.content) {
        std::string_view pattern = Trim(*element.content);
        if (!pattern.empty())
            content_.cameraPatterns.emplace_back(pattern);
    }
    return {};
}

ParseOutcome Parser::Pair(const Element &element, std::string_view keyName,
    std::string_view valueName, std::map<std::string, std::string> &table)
{
    std::string key;
    std::string value;
    // The value is read only if the key was read. With no attribute text at all the first read
    // reports 13505.
    uint32_t code = ReadTextAttribute(element.attributes, keyName, key);
    if (code == 0)
        code = ReadTextAttribute(element.attributes, valueName, value);
    if (code != 0)
        return Fail(code, element.start);
    // A repeated key replaces the earlier value. Keys compare with exact case, so
    // "waitbetweenchar" does not find "WaitBetweenChar".
    table[key] = value;
    return {};
}

ParseOutcome Parser::Control(const Element &element)
{
    // An unknown keyword is skipped together with its content, which is never scanned, so
    // malformed elements inside it pass unnoticed.
    DescId id = LookupKeyword(element.tag);
    if (id == DescId::None)
        return {};
    CControlDescription control;
    control.id = id;
    // The raw attribute text is kept for later look-ups by name. The results of reading PosX and
    // PosY are ignored, so an absent one keeps the field's initial value.
    if (element.attributes) {
        control.attributes.emplace(*element.attributes);
        ReadIntAttribute(element.attributes, "PosX", control.PosX);
        ReadIntAttribute(element.attributes, "PosY", control.PosY);
    }
    if (element.content) {
        // The control is pushed only after its detail parses. A control that fails is therefore
        // never added, and the controls before it stay.
        ParseOutcome outcome = Detail(*element.content, control);
        if (outcome.code != 0)
            return outcome;
    }
    content_.controls.push_back(std::move(control));
    return {};
}

ParseOutcome Parser::Detail(std::string_view content, CControlDescription &control)
{
    Element first;
    // ScanElement advances `content`, so after this call it holds only the siblings that follow
    // the first element. Range relies on this for its formula elements.
    ScanResult scan = ScanElement(content, first);
    // Plain text with no inner element, such as "<GAIN>text</GAIN>", gives a control with no
    // detail.
    if (scan.code == kDescStartTagNotFound)
        return {}; // no detail
    if (scan.code != 0)
        return Fail(scan.code, scan.at);
    if (TagIs(first.tag, "range")) {
        CValueRange range;
        ParseOutcome outcome = Range(first, content, range);
        if (outcome.code == 0)
            control.detail = std::move(range);
        return outcome;
    }
    if (TagIs(first.tag, "ItemList")) {
        CItemList items;
        ParseOutcome outcome = ItemList(first, items);
        if (outcome.code == 0)
            control.detail = std::move(items);
        return outcome;
    }
    return Fail(kDescContextError, first.start);
}

ParseOutcome Parser::Range(const Element &first, std::string_view rest, CValueRange &range)
{
    // Min and Max are both required. The || short-circuits, so Max is not read when Min is
    // missing. Either miss fails with 13505 at the range's "<".
    if (ReadIntAttribute(first.attributes, "Min", range.Min) != 0
        || ReadIntAttribute(first.attributes, "Max", range.Max) != 0)
        return Fail(kDescAttributeNotFound, first.start);
    int32_t value = 0;
    // `value` is reused for both reads. An absent ValMin falls back to Min and an absent ValMax to
    // Max: with Min -128 and only ValMax 50 given, ValMin is -128.0 and ValMax is 50.0.
    range.ValMin = static_cast<float>(
        ReadIntAttribute(first.attributes, "ValMin", value) == 0 ? value : range.Min);
    range.ValMax = static_cast<float>(
        ReadIntAttribute(first.attributes, "ValMax", value) == 0 ? value : range.Max);
    // The result of reading Step is ignored, so an absent Step keeps its initial value.
    ReadIntAttribute(first.attributes, "Step", range.Step);

    // The flags mark FromRegister, ToRegister and Unit, in that order.
    bool given[3] = {false, false, false};
    for (;;) {
        Element element;
        ScanResult scan = ScanElement(rest, element);
        if (scan.code == kDescStartTagNotFound)
            break;
        if (scan.code != 0)
            return Fail(scan.code, scan.at);
        // A self-closed or empty element gives empty text, so "<Unit/>" sets Unit to "".
        std::string text(element.content.value_or(std::string_view()));
        if (TagIs(element.tag, "FromRegister")) {
            // The formula must name "reg" somewhere, in any case. "x*2" fails with 13502 at that
            // element.
            if (!ContainsName(text, "reg"))
                return Fail(kDescContextError, element.start);
            range.FromRegister = std::move(text);
            given[0] = true;
        } else if (TagIs(element.tag, "ToRegister")) {
            if (!ContainsName(text, "ctrl"))
                return Fail(kDescContextError, element.start);
            range.ToRegister = std::move(text);
            given[1] = true;
        } else if (TagIs(element.tag, "Unit")) {
            range.Unit = std::move(text);
            given[2] = true;
        } else {
            return Fail(kDescContextError, element.start);
        }
    }
    // The three elements go all or none. All three set hasFormulas. A subset, such as Unit alone,
    // fails with 13502 at the range's "<". None leaves hasFormulas false.
    range.hasFormulas = given[0] && given[1] && given[2];
    if ((given[0] || given[1] || given[2]) && !range.hasFormulas)
        return Fail(kDescContextError, first.start);
    return {};
}

ParseOutcome Parser::ItemList(const Element &list, CItemList &items)
{
    // A self-closed or empty ItemList gives an empty list and succeeds.
    std::string_view rest = list.content.value_or(std::string_view());
    uint32_t running = 0; // unsigned, so that a value after INT32_MAX wraps without harm
    for (;;) {
        Element element;
        ScanResult scan = ScanElement(rest, element);
        if (scan.code == kDescStartTagNotFound)
            return {};
        if (scan.code != 0)
            return Fail(scan.code, scan.at);
        if (!TagIs(element.tag, "Item"))
            return Fail(kDescContextError, element.start);
        int32_t value = 0;
        // A Val sets the running value. Without one, the item takes the previous value plus one,
        // and the first item gets 1. For example Val 1, Val 5 and then no Val gives 1, 5 and 6.
        if (ReadIntAttribute(element.attributes, "Val", value) == 0)
            running = static_cast<uint32_t>(value);
        else
            running += 1;
        // The item text is the raw content and is not trimmed.
        items.items.push_back(CItem {std::string(element.content.value_or(std::string_view())),
            static_cast<int32_t>(running)});
    }
}

} // namespace

// Each call builds a fresh Parser, so nothing carries over between loads.
ParseOutcome ParseDescription(std::string_view text, uint32_t mode, DescriptionContent &content)
{
    return Parser(mode, content).Document(text);
}

} // namespace camvoy::description
