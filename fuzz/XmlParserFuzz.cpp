// The XML parser alone, in both of its modes (plain XML and the object-model XML's markup values).
#include "fuzz/FuzzSupport.h"

#include "persistence/XmlParser.h"

#include <sstream>

namespace {

/** Touches every event's text, so the sanitizers see each string the parser hands on. */
class Consumer : public persistence::XmlHandler
{
public:
    void Declaration(const std::string& text) override { m_bytes += text.size(); }
    void ProcessingInstruction(const std::string& target, const std::string& data) override
    {
        m_bytes += target.size() + data.size();
    }
    void StartElement(const std::string& name) override { m_bytes += name.size(); }
    void Attribute(const std::string& name, const std::string& value) override
    {
        m_bytes += name.size() + value.size();
    }
    void Text(const std::string& text) override { m_bytes += text.size(); }
    void BeginMarkupValue(const std::string& name) override { m_bytes += name.size(); }

private:
    std::size_t m_bytes = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    for (const bool markupValues : {false, true})
    {
        std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
        persistence::XmlSource source(in, 256);
        Consumer consumer;
        persistence::XmlReadOptions options;
        options.markupValues = markupValues;
        options.undeclared = markupValues ? platform::CodePage::Windows1250 : platform::CodePage::Utf8;
        persistence::XmlParser parser(source, consumer, options);
        try
        {
            parser.Parse();
        }
        catch (const persistence::XmlSyntaxError&)
        {
        }
    }
    return 0;
}
