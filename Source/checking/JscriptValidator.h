#pragma once
// The checker of scripts: script files linked from pages, and the bodies of
// script elements the markup checker hands over. Their structure and
// syntax errors become "zvx-" nodes of the page document.
#include "checking/Validator.h"

#include <cstdio>

class CJscriptValidator : public CValidator {
public:
    using CValidator::CValidator;

    std::string GetKind() const override { return "jscript"; }
    void ParseMimeType(const std::string& file, std::string_view mimeType) override;
    void ParseBuffer(std::string_view text, std::string_view mimeType) override;

private:
    // Parses an open script into a "zvx-script" element; name is for the log.
    void ParseScript(std::FILE* file, const std::string& name);
};
