/* The JavaScript grammar: the ECMAScript subset of the late 1990s, without
   regular expressions, exceptions or strict equality. Missing semicolons
   and broken statements are absorbed by the two error alternatives, so a
   script goes on after its first error. Lists are left-recursive, so a long
   list takes one stack entry, and only nesting is bounded by the stack. */

%code requires {
#include "checking/JScriptParser.h"
}

%code {
#include "site/parse/ParserSupport.h"

namespace {

int js_lex(JS_STYPE* value, CJScriptParser& p) { return p.Lex(*value); }
void js_error(CJScriptParser& p, const char* message) { p.SyntaxError(message); }

} // namespace
}

%{
#define YY_(text) ParserText(text)
#define YYINITDEPTH 200
#define YYMAXDEPTH 10000
%}

%define api.pure full
%define api.prefix {js_}
%define api.value.type {JsToken}
%define parse.error custom
%param {CJScriptParser& p}

%token T_identifier 258
%token T_reservedWord 259
%token T_null 260
%token T_true 261
%token T_false 262
%token T_this 263
%token T_int 264
%token T_float 265
%token T_string 266
%token T_break 267
%token T_case 268
%token T_continue 269
%token T_default 270
%token T_delete 271
%token T_do 272
%token T_each 273
%token T_else 274
%token T_for 275
%token T_function 276
%token T_if 277
%token T_in 278
%token T_new 279
%token T_return 280
%token T_switch 281
%token T_typeof 282
%token T_var 283
%token T_while 284
%token T_with 285
%token T_op_or 286
%token T_op_and 287
%token T_op_eq 288
%token T_op_ne 289
%token T_op_pp 290
%token T_op_mm 291
%token T_op_shl 292
%token T_op_shr 293
%token T_op_lte 294
%token T_op_gte 295
%token T_op_assign 296

/* Every conflict is settled by the shift: "else" binds to the nearest "if"
   (1); "{" at a statement's start opens a block (1); "function" where a
   source element starts declares a function (4: at the script's start,
   after an element, and the same two in a block); "a ? b : c = d" assigns
   to c (2); and a statement that begins with an error takes its terminator
   for itself (2). */
%expect 10

/* An element whose opening symbol error recovery throws away is closed
   then, so the document stays nested as the script is. */
%destructor { p.CloseElement(); } FunctionStart BlockStart StatementStart ExpressionStart

%%
Program: %empty
    | SourceElements
    ;
SourceElements: SourceElement
    | SourceElements SourceElement
    ;
SourceElement: FunctionDeclaration
    | Statement
    ;

FunctionDeclaration: FunctionStart FunctionIdentifier '(' FormalParameterList ')' FunctionBody FunctionEnd
    | FunctionStart FunctionIdentifier FunctionBody FunctionEnd
    ;
FunctionExpression: FunctionStart '(' FormalParameterList ')' FunctionBody FunctionEnd ;
FunctionStart: T_function                   { p.OpenElement("function", $1.pos); $$ = $1; } ;
FunctionEnd: %empty                         { p.CloseElement(); } ;
FunctionIdentifier: Identifier              { p.SetAttribute("name", p.Text($1)); } ;
FormalParameterList: %empty
    | FormalParameters
    | FormalParameters ','
    ;
FormalParameters: FormalParameter
    | FormalParameters ',' FormalParameter
    ;
FormalParameter: Identifier                 { p.AddLeaf("param", $1.pos, p.Text($1)); } ;
FunctionBody: CompoundStatement ;

CompoundStatement: BlockStart SourceElements BlockEnd
    | BlockStart BlockEnd
    ;
BlockStart: '{'                             { p.OpenElement("block", $1.pos); $$ = $1; } ;
BlockEnd: '}'                               { p.CloseElement(); } ;

Statement: StatementStart StatementBody StatementEnd ;
StatementStart: %empty                      { p.OpenElement("statement", p.CurrentPosition()); $$ = {}; } ;
StatementEnd: %empty                        { p.CloseElement(); } ;
StatementTerminator: ';'                    { p.SetPosition($1.pos); }
    | error
    ;
StatementBody: StatementTerminator
    | T_if Condition Statement
    | T_if Condition Statement T_else Statement
    | T_do Statement T_while Condition
    | T_while Condition Statement
    | ForParen ';' ExpressionOpt ';' ExpressionOpt ')' Statement
    | ForBegin ';' ExpressionOpt ';' ExpressionOpt ')' Statement
    | ForBegin T_in Expression ')' Statement
    | T_switch Condition Statement
    | T_case Literal ':' Statement
    | T_default ':' Statement
    | T_break StatementTerminator
    | T_continue StatementTerminator
    | T_with '(' Expression ')' Statement
    | T_return ExpressionOpt StatementTerminator
    | CompoundStatement
    | VariablesOrExpression StatementTerminator
    | error StatementTerminator
    ;
Condition: '(' Expression ')'               { p.SetPosition($1.pos); } ;
ForParen: T_for '('
    | T_for T_each '('
    ;
ForBegin: ForParen VariablesOrExpression ;

VariablesOrExpression: T_var Variables
    | Expression
    ;
Variables: Variable
    | Variables ',' Variable
    ;
Variable: Identifier
    | Identifier '=' AssignmentExpression
    ;

ExpressionOpt: %empty
    | Expression
    ;
Expression: SingleExpression
    | Expression ',' SingleExpression
    ;
SingleExpression: ExpressionStart AssignmentExpression ExpressionEnd ;
ExpressionStart: %empty                     { p.OpenElement("expr", p.CurrentPosition()); $$ = {}; } ;
ExpressionEnd: %empty                       { p.CloseElement(); } ;
AssignmentExpression: ConditionalExpression
    | ConditionalExpression AssignmentOperator AssignmentExpression
    | FunctionExpression
    ;
ConditionalExpression: OrExpression
    | OrExpression '?' AssignmentExpression ':' AssignmentExpression
    ;
OrExpression: AndExpression
    | OrExpression T_op_or AndExpression
    ;
AndExpression: BitwiseOrExpression
    | AndExpression T_op_and BitwiseOrExpression
    ;
BitwiseOrExpression: BitwiseXorExpression
    | BitwiseOrExpression '|' BitwiseXorExpression
    ;
BitwiseXorExpression: BitwiseAndExpression
    | BitwiseXorExpression '^' BitwiseAndExpression
    ;
BitwiseAndExpression: EqualityExpression
    | BitwiseAndExpression '&' EqualityExpression
    ;
EqualityExpression: RelationalExpression
    | EqualityExpression EqualityOperator RelationalExpression
    ;
RelationalExpression: ShiftExpression
    | RelationalExpression RelationalOperator ShiftExpression
    ;
ShiftExpression: AdditiveExpression
    | ShiftExpression ShiftOperator AdditiveExpression
    ;
AdditiveExpression: MultiplicativeExpression
    | AdditiveExpression AdditiveOperator MultiplicativeExpression
    ;
MultiplicativeExpression: UnaryExpression
    | MultiplicativeExpression MultiplicativeOperator UnaryExpression
    ;
UnaryExpression: MemberExpression
    | UnaryOperator UnaryExpression
    | '-' UnaryExpression
    | IncrementOperator MemberExpression
    | MemberExpression IncrementOperator
    | T_new Constructor
    | T_delete MemberExpression
    | T_typeof MemberExpression
    ;
Constructor: T_this '.' ConstructorCall
    | ConstructorCall
    ;
ConstructorCall: Identifier
    | Identifier ArgumentsStart ArgumentListOpt ArgumentsEnd
    | Identifier '.' ConstructorCall
    ;
MemberExpression: PrimaryExpression
    | PrimaryExpression MemberOperator MemberExpression
    | PrimaryExpression ArrayStart Expression ArrayEnd
    | PrimaryExpression ArrayStart Expression ArrayEnd MemberOperator MemberExpression
    | PrimaryExpression ArgumentsStart ArgumentListOpt ArgumentsEnd
    | PrimaryExpression ArgumentsStart ArgumentListOpt ArgumentsEnd MemberOperator MemberExpression
    ;
MemberOperator: '.'                         { p.AddText("."); } ;
ArgumentsStart: '('                         { p.AddText("("); } ;
ArgumentsEnd: ')'                           { p.AddText(")"); } ;
ArgumentListOpt: %empty
    | ArgumentList
    ;
ArgumentList: AssignmentExpression
    | ArgumentList ',' AssignmentExpression
    ;
PrimaryExpression: '(' Expression ')'
    | Identifier
    | Literal
    | T_this
    ;

Literal: T_int                              { p.AddLeaf("lit-int", $1.pos, p.Text($1)); }
    | T_float                               { p.AddLeaf("lit-float", $1.pos, p.Text($1)); }
    | T_string                              { p.AddLeaf("lit-string", $1.pos, p.Text($1)); }
    | T_false                               { p.AddLeaf("lit-bool", $1.pos, p.Text($1)); }
    | T_true                                { p.AddLeaf("lit-bool", $1.pos, p.Text($1)); }
    | T_null                                { p.AddLeaf("lit-null", $1.pos, p.Text($1)); }
    | ArrayLiteral
    | ObjectLiteral
    ;
ArrayStart: '['                             { p.AddText("["); } ;
ArrayEnd: ']'                               { p.AddText("]"); } ;
ArrayLiteral: ArrayStart ArrayListOpt ArrayEnd ;
ArrayListOpt: %empty
    | ArrayList
    ;
ArrayList: ArrayInit
    | ArrayList ',' ArrayInit
    ;
ArrayInit: Literal ;
ObjectLiteral: '{' PropertyListOpt '}' ;
PropertyListOpt: %empty
    | PropertyList
    ;
PropertyList: PropertyInit
    | PropertyList ',' PropertyInit
    ;
PropertyInit: T_identifier ':' Literal
    | T_int ':' Literal
    ;

Identifier: T_identifier                    { p.AddLeaf("id", $1.pos, p.Text($1)); } ;
AdditiveOperator: '+'                       { p.AddLeaf("op-add", $1.pos, {}); }
    | '-'                                   { p.AddLeaf("op-sub", $1.pos, {}); }
    ;
AssignmentOperator: '='                     { p.AddLeaf("op-assign", $1.pos, {}); }
    | T_op_assign                           { p.AddLeaf("op-assign", $1.pos, {}); }
    ;
EqualityOperator: T_op_eq                   { p.AddLeaf("op-eq", $1.pos, {}); }
    | T_op_ne                               { p.AddLeaf("op-ne", $1.pos, {}); }
    ;
IncrementOperator: T_op_pp                  { p.AddLeaf("op-inc", $1.pos, {}); }
    | T_op_mm                               { p.AddLeaf("op-dec", $1.pos, {}); }
    ;
MultiplicativeOperator: '*'                 { p.AddLeaf("op-mul", $1.pos, {}); }
    | '/'                                   { p.AddLeaf("op-div", $1.pos, {}); }
    | '%'                                   { p.AddLeaf("op-mod", $1.pos, {}); }
    ;
ShiftOperator: T_op_shl                     { p.AddLeaf("op-shl", $1.pos, {}); }
    | T_op_shr                              { p.AddLeaf("op-shr", $1.pos, {}); }
    ;
RelationalOperator: '<'                     { p.AddLeaf("op-lt", $1.pos, {}); }
    | T_op_lte                              { p.AddLeaf("op-lte", $1.pos, {}); }
    | T_op_gte                              { p.AddLeaf("op-gte", $1.pos, {}); }
    | '>'                                   { p.AddLeaf("op-gt", $1.pos, {}); }
    ;
UnaryOperator: '!'                          { p.AddLeaf("op-not", $1.pos, {}); }
    | '~'                                   { p.AddLeaf("op-comp", $1.pos, {}); }
    ;
%%
static int yyreport_syntax_error(const yypcontext_t* context, CJScriptParser& p) {
    ReportSyntaxError(context, yypcontext_expected_tokens, yysymbol_name,
                      [&p](const char* message) { p.SyntaxError(message); });
    return 0;
}
int CJScriptParser::Parse() { return js_parse(*this); }
