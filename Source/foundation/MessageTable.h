#pragma once
// The program's message table (ids 0xE0001 to 0xE002C) and the formatting
// of a message with "%1"-style inserts.
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

enum : uint32_t {
    ERR_NEED_IE5 = 0xE0001,
    ERR_HELP_PAGE_MISSING = 0xE0002,
    ERR_NO_MEMORY = 0xE0003,
    ERR_FOLDER_MISSING = 0xE0004,
    ERR_FILE_MISSING = 0xE0005,
    ERR_FILE_CORRUPTED = 0xE0006,
    ERR_NO_WRITE_ACCESS = 0xE0007,
    ERR_PAGES_DROPPED = 0xE0008,
    ERR_REBUILD_TO_EDIT = 0xE0009,
    ERR_INTERNAL = 0xE000A,
    ERR_WRONG_APPLICATION = 0xE000B,
    ERR_BAD_XSL = 0xE000C,
    ERR_FILE_CORRUPT = 0xE000D,
    ERR_TEXT_MODE_TRANSFER = 0xE000E,
    ERR_NEWER_VERSION = 0xE000F,
    ERR_START_PAGE_BLOCKED = 0xE0012,
    ERR_DRAG_INTO_SUBPAGE = 0xE0013,
    ERR_SAVE_BEFORE_PRINT = 0xE0014,
    ERR_NEED_PUBLISH_WIZARD = 0xE0015,
    ERR_BAD_TEMPLATE = 0xE0016,
    ERR_TEMPLATE_OPEN = 0xE0017,
    ERR_TEMPLATE_SAVE = 0xE0018,
    ERR_TEMPLATE_MISSING = 0xE0019,
    ERR_NEED_TASK_SCHEDULER = 0xE001A,
    ERR_PUBLISH_FAILED = 0xE001B,
    ERR_PASSWORD_MISMATCH = 0xE001C,
    ERR_LOW_RESOURCES = 0xE001D,
    ERR_BUSY_INSTANCE = 0xE001E,
    ERR_XML_CREATE = 0xE001F,
    ERR_RULE_FILE = 0xE0020,
    ERR_RULE_DOWNLOAD = 0xE0021,
    ERR_SAVE_BEFORE_SCHEDULE = 0xE0022,
    ERR_EXIT_WHILE_CRAWLING = 0xE0023,
    ERR_USER_AGENT_RESTART = 0xE0027,
    ERR_STYLE_NOT_IMAGE = 0xE0028,
    ERR_NAME_IS_FOLDER = 0xE0029,
    ERR_REBUILD_DISCARDS = 0xE002A,
    ERR_NO_MATCH = 0xE002B,
    ERR_HTTP_ONLY = 0xE002C,
};

using MessageInsert = std::variant<std::string, int64_t>;
using MessageInserts = std::vector<MessageInsert>;

// The program's text for a message id, or nullptr.
const char* ProgramMessageText(uint32_t code);

// Substitutes "%n" and "%n!fmt!" with the inserts given; a "%n" with no
// insert stays as it is written, so a text never reads a missing argument.
std::string FormatMessageInserts(const std::string& text, const MessageInserts& inserts);

// The program's message for code, else the system text, with inserts;
// nothing when neither knows the code.
std::optional<std::string> FormatMessageText(uint32_t code, const MessageInserts& inserts);
