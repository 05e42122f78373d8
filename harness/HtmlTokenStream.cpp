/*
 * Runs the HTML scanner to its end and records tokens, scan errors and XML marks in one vector in
 * the order they occur, so that two scans of the same bytes can be compared with ==. Events reach
 * the vector through a listener that appends to the same vector the token loop fills.
 */
#include "harness/HtmlTokenStream.h"

#include "site/parse/HtmlScanner.h"
#include "site/parse/TokenStrings.h"

#include <exception>

namespace {

// Events go into the stream where they happen.
class EventsInStream : public IHtmlScanEvents {
public:
    explicit EventsInStream(std::vector<ScannedToken>& stream) : m_stream(stream) {}
    void ScanError(int code, std::string_view text) override {
        m_stream.push_back({code, std::string(text), 0, 0});
    }
    void MarkXml() override { m_stream.push_back({kScannedXml, "", 0, 0}); }

private:
    std::vector<ScannedToken>& m_stream;
};

} // namespace

std::ostream& operator<<(std::ostream& out, const ScannedToken& t) {
    return out << '{' << t.token << ", \"" << t.text << "\", " << t.line << ", " << t.column << '}';
}

std::vector<ScannedToken> ScanHtmlTokens(CScannerInput input, bool stepsByHand) {
    std::vector<ScannedToken> stream;
    EventsInStream events(stream);
    CTokenStrings strings;
    try {
        CHtmlScanner scanner(input, strings, events);
        scanner.SetStepsByHand(stepsByHand);
        TokenValue value;
        for (;;) {
            const int token = scanner.Next(value);
            // The end token 0 gets empty text but keeps its line and column, so the end position
            // is compared too.
            stream.push_back({token, token ? std::string(strings.Text(value)) : std::string(),
                              scanner.Line(), scanner.Column()});
            if (token == 0)
                return stream;
        }
    } catch (const std::exception&) {
        // A standard exception ends the stream with kScannedFailure after whatever was gathered,
        // instead of passing on.
        stream.push_back({kScannedFailure, "", 0, 0});
    }
    return stream;
}
