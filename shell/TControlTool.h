#pragma once

#include "kernel/PropInfo.h"
#include "kernel/TTechnology.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <string>

/// Where a control sits in its parent.
enum TAlign : std::uint8_t
{
    alNone,
    alTop,
    alBottom,
    alLeft,
    alRight,
    alClient,
};

inline constexpr const char* kAlignIds[] = {"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient"};

constexpr kernel::EnumInfo EnumInfoOf(TAlign)
{
    return kernel::EnumTable<alClient>("TAlign", kAlignIds);
}

/// The members of a font's style.
enum TFontStyle : std::uint8_t
{
    fsBold,
    fsItalic,
    fsUnderline,
    fsStrikeOut,
};

inline constexpr const char* kFontStyleIds[] = {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"};

constexpr kernel::EnumInfo EnumInfoOf(TFontStyle)
{
    return kernel::EnumTable<fsStrikeOut>("TFontStyle", kFontStyleIds);
}

using TFontStyles = kernel::Set<TFontStyle>;

/**
 * A tool that wraps one control (a Qt widget) so scripts can create, place and style it through published
 * properties. Derived tools create their control in CreateControl. A property name beginning with "@" reaches
 * the control's own Qt property of the rest of the name (without regard to case), every other name the tool's.
 *
 * Adding a control tool or a frame tool to a control tool moves that tool's control or frame into this control
 * (its Qt parent, which owns it from then on). The control is freed with the tool only when DestroyControl is
 * set: a control that belongs to a form is left to the form. Without a control every property reads 0, false
 * or empty text and writing it does nothing.
 */
class TControlTool : public TTechnology
{
public:
    QUORDA_ELEMENT_CLASS(TControlTool)

    /// The technology's construction body, then CreateControl.
    void Create() override;
    /// Frees the control when DestroyControl is set, then goes as a technology.
    void Destroy() override;

    // --- Virtual slots added by the control tool, in slot order ---
    /// The widget whose font the Font_ properties address; none here.
    virtual QWidget* GetFont();
    virtual bool GetAutoSize();
    virtual void SetAutoSize(bool autoSize);
    virtual std::string GetCaption();
    virtual void SetCaption(const std::string& caption);
    virtual std::int32_t GetLeft();
    virtual std::int32_t GetTop();
    virtual void SetAlign(TAlign align);
    /// Makes `parent` the control's parent; ignored without a control or parent.
    virtual void SetParent(QWidget* parent);
    virtual std::int32_t GetColor();
    virtual void SetColor(std::int32_t color);
    /// Nothing here: derived tools create their control and give it to SetControl.
    virtual void CreateControl();

    // --- Overrides ---
    /// The technology's AddTool; a control tool's control or a frame tool's frame then moves into this control.
    void AddTool(TTool* tool) override;
    bool HasPropertyByName(const std::string& name) override;
    std::string GetPropertyStringByName(const std::string& name) override;
    void SetPropertyStringByName(const std::string& name, const std::string& text) override;

    /// Moves the control of a control tool or the frame of a frame tool into `container`; other tools stay.
    static void MoveIntoContainer(TTool* tool, QWidget* container);

    QWidget* GetControl() const { return m_control.data(); }
    void SetControl(QWidget* control) { m_control = control; }

    // --- Published accessors ---
    bool GetVisible() const;
    void SetVisible(bool visible);
    TAlign GetAlign() const;
    void SetLeft(std::int32_t left);
    void SetTop(std::int32_t top);
    std::int32_t GetWidth() const;
    void SetWidth(std::int32_t width);
    std::int32_t GetHeight() const;
    void SetHeight(std::int32_t height);
    bool GetEnabled() const;
    void SetEnabled(bool enabled);
    std::string GetFontName();
    void SetFontName(const std::string& name);
    std::int32_t GetFontSize();
    void SetFontSize(std::int32_t size);
    std::int32_t GetFontHeight();
    void SetFontHeight(std::int32_t height);
    TFontStyles GetFontStyle();
    void SetFontStyle(TFontStyles style);
    std::int32_t GetFontColor();
    void SetFontColor(std::int32_t color);
    std::int32_t GetFontCharset();
    void SetFontCharset(std::int32_t charset);
    bool GetAnchorLeft() const;
    void SetAnchorLeft(bool value);
    bool GetAnchorTop() const;
    void SetAnchorTop(bool value);
    bool GetAnchorRight() const;
    void SetAnchorRight(bool value);
    bool GetAnchorBottom() const;
    void SetAnchorBottom(bool value);
    bool GetDestroyControl() const { return m_destroyControl; }
    void SetDestroyControl(bool value) { m_destroyControl = value; }

private:
    bool HasAnchor(std::uint8_t member) const;
    void SetAnchor(std::uint8_t member, bool value);

    QPointer<QWidget> m_control;
    bool m_destroyControl = false;
    std::int32_t m_fontCharset = 1;
};
