/* The HTML link grammar. Tags and attribute lists only: text is skipped by
   the scanner. Every attribute list has an error alternative, so broken
   attributes are absorbed where they stand. */

%code requires {
#include "site/parse/TokenStrings.h"
class CHtmlParser;
}

%code {
#include "site/parse/ParserSupport.h"
#include "site/parse/HtmlParser.h"

namespace {

// The parser tells the scanner side whether it is recovering from a syntax
// error, where every token it shifts counts.
int LexToken(HTML_STYPE* value, CHtmlParser& p, int errorStatus) {
    return p.Lex(*value, errorStatus != 0);
}
void html_error(CHtmlParser& p, const char* message) { p.Error(message); }

} // namespace

#define html_lex(value, parser) LexToken(value, parser, yyerrstatus)
}

%{
#define YY_(text) ParserText(text)
#define YYINITDEPTH 200
#define YYMAXDEPTH 10000
%}

%define api.pure full
%define api.prefix {html_}
%define api.value.type {TokenValue}
%define parse.error custom
%param {CHtmlParser& p}

%token T_docType 258
%token T_startTag 259
%token T_endTag 260
%token T_startAnchor 261
%token T_endAnchor 262
%token T_hrefAttr 263
%token T_revAttr 264
%token T_relAttr 265
%token T_titleAttr 266
%token T_onclickAttr 267
%token T_startApplet 268
%token T_startParam 269
%token T_valueAttr 270
%token T_startBase 271
%token T_startLink 272
%token T_startImg 273
%token T_ismapAttr 274
%token T_startFrame 275
%token T_srcAttr 276
%token T_startScript 277
%token T_endScript 278
%token T_langAttr 279
%token T_startTitle 280
%token T_endTitle 281
%token T_startArea 282
%token T_startMeta 283
%token T_nameAttr 284
%token T_contentAttr 285
%token T_httpEquivAttr 286
%token T_entity 287
%token T_integer 288
%token T_value 289
/* Error tokens; their numbers are also the codes of ReportError. */
%token E_noCloseTag 290
%token E_noDocType 291
%token E_brokenDocType 292
%token E_brokenWordDoc 293
%token E_brokenAttr 294
%token E_brokenTag 295
%token E_unexpectedToken 296
%token E_unexpectedAttr 297
%token E_unexpectedEquals 298
%token E_notHTML 299

%expect 0

%%

file: %empty
    | E_notHTML                             { p.ReportError(E_notHTML); }
    | file tag
    ;

tag: starttag
    | endtag
    | brokentag
    | T_docType                             { p.DocType(p.Text($1)); }
    ;

starttag: T_startTag any_attrs
    | a_start
    | applet_start
    | param_start
    | link_start
    | base_start
    | img_start
    | frame_start
    | script_start
    | area_start
    | meta_start
    | title_start
    ;

endtag: T_endTag
    | a_end
    | T_endScript
    | title_end
    ;

brokentag: T_startTag '=' any_val
    | E_unexpectedEquals any_val any_attrs  { p.ReportError(E_unexpectedEquals); }
    ;

/* CHtmlCompiler takes an anchor's well-formed attributes before they reach
   the grammar (TakeAnchorAttrs), with the same actions: these rules serve the
   attributes the grammar faults, and must act alike. */
a_start: T_startAnchor a_attrs ;
a_end: T_endAnchor                          { p.EndAnchor(); } ;
a_attrs: %empty | a_attrs a_attr ;
a_attr: T_hrefAttr '=' any_val              { p.AttrURL(p.Text($3), 1); }
    | T_revAttr '=' any_val                 { p.AttrRev(p.Text($3)); }
    | T_relAttr '=' any_val                 { p.AttrRel(p.Text($3)); }
    | other_attr
    ;

link_start: T_startLink link_attrs ;
link_attrs: %empty | link_attrs link_attr ;
link_attr: T_hrefAttr '=' any_val
    | T_revAttr '=' any_val                 { p.AttrRev(p.Text($3)); }
    | T_relAttr '=' any_val                 { p.AttrRel(p.Text($3)); }
    | other_attr
    ;

base_start: T_startBase base_attrs ;
base_attrs: %empty | base_attrs base_attr ;
base_attr: T_hrefAttr '=' any_val           { p.AddURL(p.Text($3), 5, false); }
    | other_attr
    ;

applet_start: T_startApplet any_attrs       { p.StartApplet(); } ;

param_start: T_startParam param_attrs       { p.AddParam(); } ;
param_attrs: %empty | param_attrs param_attr ;
param_attr: T_nameAttr '=' any_val          { p.ParamName(p.Text($3)); }
    | T_valueAttr '=' any_val               { p.ParamValue(p.Text($3)); }
    | other1_attr
    ;

img_start: T_startImg img_attrs ;
img_attrs: %empty | img_attrs img_attr ;
img_attr: T_srcAttr '=' any_val
    | T_ismapAttr                           { p.AttrISMAP(); }
    | T_ismapAttr '=' any_val               { p.AttrISMAP(); }
    | other_attr
    ;

frame_start: T_startFrame frame_attrs ;
frame_attrs: %empty | frame_attrs frame_attr ;
frame_attr: T_srcAttr '=' any_val           { p.AddURL(p.Text($3), 2, false); }
    | other_attr
    ;

script_start: T_startScript script_attrs    { p.StartScript(); } ;
script_attrs: %empty | script_attrs script_attr ;
script_attr: T_langAttr '=' any_val
    | T_srcAttr '=' any_val
    | other_attr
    ;

title_start: T_startTitle title_attrs ;
title_end: T_endTitle                       { p.EndTitle(p.Text($1)); } ;
title_attrs: %empty
    | title_attrs other_attr                { p.ReportError(E_unexpectedAttr); }
    ;

area_start: T_startArea area_attrs ;
area_attrs: %empty | area_attrs area_attr ;
area_attr: T_hrefAttr '=' any_val           { p.AddURL(p.Text($3), 1, true); }
    | T_revAttr '=' any_val                 { p.AttrRev(p.Text($3)); }
    | T_relAttr '=' any_val                 { p.AttrRel(p.Text($3)); }
    | other_attr
    ;

meta_start: T_startMeta meta_attrs          { p.AddMeta(); } ;
meta_attrs: %empty | meta_attrs meta_attr ;
meta_attr: T_nameAttr '=' any_val           { p.MetaName(p.Text($3)); }
    | T_httpEquivAttr '=' any_val           { p.MetaHttpEquiv(p.Text($3)); }
    | T_contentAttr '=' any_val             { p.MetaContent(p.Text($3)); }
    | other1_name '=' any_val               { p.MetaAttr(p.Text($1), p.Text($3)); }
    | other1_name
    | error                                 { p.ReportError(E_brokenAttr); }
    ;

any_attrs: %empty | any_attrs any_attr ;
any_attr: any_name '=' any_val
    | any_name
    | error                                 { p.ReportError(E_brokenAttr); }
    ;
any_name: T_entity | T_value | T_hrefAttr | T_ismapAttr | T_srcAttr | T_nameAttr
    | T_contentAttr | T_valueAttr | T_titleAttr
    | T_onclickAttr                         { p.AttrOnClick(); }
    ;
any_val: T_entity | T_value | T_integer ;

other_attr: other_name '=' any_val
    | T_titleAttr '=' any_val               { p.AttrTitle(p.Text($3)); }
    | T_onclickAttr '=' any_val             { p.AttrOnClick(); }
    | other_name
    | error                                 { p.ReportError(E_brokenAttr); }
    ;
other_name: T_entity | T_value | T_nameAttr ;

other1_attr: other1_name '=' any_val
    | other1_name
    | error                                 { p.ReportError(E_brokenAttr); }
    ;
other1_name: T_entity | T_value ;

%%

static int yyreport_syntax_error(const yypcontext_t* context, CHtmlParser& p) {
    ReportSyntaxError(context, yypcontext_expected_tokens, yysymbol_name,
                      [&p](const char* message) { p.Error(message); });
    return 0;
}

int CHtmlParser::Parse() { return html_parse(*this); }
