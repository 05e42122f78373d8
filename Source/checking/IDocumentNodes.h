#pragma once
// The document operations a parser of embedded content (scripts) writes
// through; the page checker implements them on the page document.
#include <string_view>

class IDocumentNodes {
public:
    // Opens an element whose text is not collected for the text statistics.
    virtual void OpenElement(std::string_view name, int line, int column) = 0;
    // Closes the element opened last.
    virtual void CloseElement() = 0;
    virtual void SetAttribute(std::string_view name, std::string_view value) = 0;
    // Moves the current element's position.
    virtual void SetPosition(int line, int column) = 0;
    // Appends text to the current element.
    virtual void AddData(std::string_view text) = 0;

protected:
    ~IDocumentNodes() = default;
};
