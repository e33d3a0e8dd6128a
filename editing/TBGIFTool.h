#pragma once

#include "kernel/Ref.h"
#include "kernel/TTool.h"

#include <string>

class TBGIFont;
class TBGIText;
class TDevice;

/**
 * The base of script tools that measure or draw texts with the vector font: it owns the renderer and its text
 * record (made on first use, kept as children) and names the device texts are measured on, normally the window's
 * or the page's.
 */
class TBGIFTool : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TBGIFTool)

    const std::string& GetComment() const { return m_comment; }
    void SetComment(const std::string& comment) { m_comment = comment; }
    TDevice* GetDevice() const;
    /// Also hands the device to the renderer.
    void SetDevice(TDevice* device);

    TBGIFont* GetFont();
    TBGIText* GetTextRecord();

    /// 0 "Device", 1 "Comment".
    std::string NumberToPropertyName(int number) override;

protected:
    /// At every 50th index: the progress position and one pass of the message queue.
    void StepProgress(int index, bool running);

private:
    std::string m_comment;
    kernel::Ref<TBGIFont> m_font;
    kernel::Ref<TBGIText> m_text;
    kernel::Ref<TDevice> m_device;
};
