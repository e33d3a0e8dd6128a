#pragma once

#include "device/TDevice.h"
#include "shell/TStdtxtForm.h"

#include <QPointer>

#include <cstdint>
#include <string>

/**
 * A text device that shows a listing in a text window (TStdtxtForm) staying on top of the program. The window
 * belongs to the device while the listing runs and lives on after it until the user closes it; closing the
 * window frees the device. Operations on a window the user has closed do nothing.
 */
class TMemoFormDevice : public TDevice
{
public:
    QUORDA_ELEMENT_CLASS(TMemoFormDevice)

    /// The device, then its window (staying on top).
    void Create() override;
    /// The window forgets the device (unless it is closing), the device posts 3 and lets it be handled.
    void Destroy() override;

    void WriteText(const std::string& text) override;
    void WriteLnText(const std::string& text) override;
    void Clear() override;
    /// Starts a listing: the window cannot be closed until Close.
    void Reset() override;
    void Close() override;
    void Adjust() override {}
    void SetupPage(TElement*) override {}
    graphics::Color GetTextColor() override;
    void SetTextColor(graphics::Color color) override;
    void SetVisible(bool visible) override;
    void SetCaption(const std::string& caption) override;

    TStdtxtForm* GetForm() const { return m_form.data(); }

    // --- Published bounds and caption: −1 and empty without a window ---
    std::int32_t GetLeft() const;
    void SetLeft(std::int32_t value);
    std::int32_t GetTop() const;
    void SetTop(std::int32_t value);
    std::int32_t GetWidth() const;
    void SetWidth(std::int32_t value);
    std::int32_t GetHeight() const;
    void SetHeight(std::int32_t value);
    std::string GetCaption() const;

private:
    QPointer<TStdtxtForm> m_form;
};
