#pragma once
// The robots.txt parser's actions: the Disallow paths of the records that
// name this program, or every program, become blocked-URL patterns of a site.
#include "site/parse/RepParser.h"
#include "site/parse/RepScanner.h"

#include <cstdio>
#include <string_view>

class CSite;

class CRepCompiler : public CRepParser {
public:
    // A parser whose scanner reads the open file into site's rules.
    CRepCompiler(std::FILE* file, CSite& site);

    void Error(const char* message) override;
    int Lex(TokenValue& value) override;
    void SetApplies(bool applies) override { m_applies = applies; }
    // Allow lines unblock nothing.
    void AddAllow(std::string_view) override {}
    void AddRule(std::string_view path) override;

private:
    CRepScanner m_scanner;
    CSite& m_site;
    TokenValue m_value;
    bool m_applies = false;
};
