/*
 * Estimates an issue's bytes: 68, plus 52 and the length per text.
 */
#include "site/model/Issue.h"

std::size_t CIssue::EstimateMemory() const {
    std::size_t bytes = 68;
    for (const std::string& text : m_texts)
        bytes += 52 + text.size();
    return bytes;
}
