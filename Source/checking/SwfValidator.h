#pragma once
// The checker of Flash movies: the movie becomes a plain HTML page whose
// links are collected into the page and whose markup is checked under
// "zvx-flash-" names; the rule passes skip such a document.
#include "checking/HtmlValidator.h"

class CSwfValidator : public CHtmlValidator {
public:
    using CHtmlValidator::CHtmlValidator;

    std::string GetKind() const override { return "swf"; }
    void ParseMimeType(const std::string& file, std::string_view mimeType) override;
    void ParseBuffer(std::string_view, std::string_view) override {}
};
