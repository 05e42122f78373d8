#pragma once
// Support for the generated LALR(1) parsers, included from their prologues.
#include <new>
#include <string>

// The skeleton's texts as the program logs them: stack exhaustion reads
// "parser stack overflow". Generated parsers route every skeleton text
// through here (their YY_ macro).
const char* ParserText(const char* text);

// "parse error", then, when at most four tokens could come next, ", expecting
// `A'" and " or `B'" for each further one. Token names are as the grammar
// declares them, without the quotes bison puts around aliases.
std::string FormatSyntaxError(const char* const* expected, int count);

// Reports a syntax error of a generated parser to `report` (called with a C
// string): the expected tokens come from the parser's context.
template <class Context, class Symbol, class Report>
void ReportSyntaxError(const Context* context, int (*expectedTokens)(const Context*, Symbol*, int),
                       const char* (*symbolName)(Symbol), Report&& report) {
    constexpr int kMaxExpected = 4;
    std::string message;
    try {
        Symbol symbols[kMaxExpected];
        // 0 when more than kMaxExpected tokens could come, negative when out of memory.
        const int count = expectedTokens(context, symbols, kMaxExpected);
        const char* names[kMaxExpected];
        for (int i = 0; i < count; ++i)
            names[i] = symbolName(symbols[i]);
        message = FormatSyntaxError(names, count < 0 ? 0 : count);
    } catch (const std::bad_alloc&) {
        report("parse error; also virtual memory exceeded");
        return;
    }
    report(message.c_str());
}
