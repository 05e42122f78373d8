#pragma once
// Building a page document with libxml2: elements and attributes whose
// names are checked as a DOM checks them (libxml2's tree functions accept
// any name), texts merged with the text before them, and numbers written as
// the rule files expect to read them.
#include <libxml/tree.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace dom {

// A new element appended to parent (an element, or a document that has no
// root element yet). Null when the name is no qualified XML name or the
// element cannot go there.
xmlNode* AddElement(xmlNode* parent, std::string_view name);

// Appends text to an element, into its last child when that is a text node.
// Nothing happens for a node that is no element.
void AppendText(xmlNode* element, std::string_view text);

// Appends a comment, or a processing instruction named target, to an
// element; texts are UTF-8 (invalid sequences become U+FFFD). Nothing
// happens for a node that is no element or a target that is no XML name.
void AddComment(xmlNode* element, std::string_view text);
void AddProcessingInstruction(xmlNode* element, std::string_view target, std::string_view data);

// Sets an attribute of an element. Names that are no qualified XML names,
// namespace declarations and prefixes other than "xml" are skipped, as a
// document without namespace declarations cannot hold them. Texts are UTF-8;
// invalid sequences become U+FFFD.
void SetAttribute(xmlNode* element, std::string_view name, std::string_view value);
void SetAttribute(xmlNode* element, std::string_view name, int32_t value);
void SetAttribute(xmlNode* element, std::string_view name, int64_t value);
void SetAttribute(xmlNode* element, std::string_view name, double value);

// A real number as a variant shows it: up to 15 significant digits, no
// trailing zeros ("0" for 0.0, "0.5", "1E+20").
std::string FormatReal(double value);

} // namespace dom
