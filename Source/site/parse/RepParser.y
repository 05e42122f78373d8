/* The robots.txt grammar. Directives other than User-agent, Allow and
   Disallow (Sitemap:, Crawl-delay: ...) are accepted anywhere, and a rule
   line outside a record is skipped up to the next directive that can start
   one, so one stray line does not cost the rest of the file. */

%code requires {
#include "site/parse/TokenStrings.h"
class CRepParser;
}

%code {
#include "site/parse/ParserSupport.h"
#include "site/parse/RepParser.h"

namespace {

int rep_lex(REP_STYPE* value, CRepParser& p) { return p.Lex(*value); }
void rep_error(CRepParser& p, const char* message) { p.Error(message); }

} // namespace
}

%{
#define YY_(text) ParserText(text)
#define YYINITDEPTH 200
#define YYMAXDEPTH 10000
%}

%define api.pure full
%define api.prefix {rep_}
%define api.value.type {TokenValue}
%define parse.error custom
%param {CRepParser& p}

%token T_userAgent 258
%token T_value 259
%token T_allowDir 260
%token T_disallowDir 261
%token T_otherDir 262
%token T_agentQuorb 263
%token T_agentAny 264

/* After a record's rules, another directive continues the record. */
%expect 1

%%

file: %empty
    | file record
    | file T_otherDir T_value
    | file error                      { p.SetApplies(false); }
    ;

record: agents rules                  { p.SetApplies(false); }
    ;

agents: agents agent
    | agent
    ;

agent: T_userAgent T_agentQuorb       { p.SetApplies(true); }
    | T_userAgent T_agentAny          { p.SetApplies(true); }
    | T_userAgent T_value
    ;

rules: rules rule
    | rule
    ;

rule: T_allowDir T_value              { p.AddAllow(p.Text($2)); }
    | T_disallowDir T_value           { p.AddRule(p.Text($2)); }
    | T_otherDir T_value
    ;

%%

static int yyreport_syntax_error(const yypcontext_t* context, CRepParser& p) {
    ReportSyntaxError(context, yypcontext_expected_tokens, yysymbol_name,
                      [&p](const char* message) { p.Error(message); });
    return 0;
}

int CRepParser::Parse() { return rep_parse(*this); }
