#pragma once

#include "kernel/TRecursor.h"

#include <string>

/**
 * Totals a numeric property over the tree below its Input: every element that has a property named PropertaStr,
 * the Input and each element before its children, adds the property's text read as a real number to Suma. Elements
 * without the property are skipped; a text that is no number raises platform::Exception with the platform's
 * conversion message, and the walk stops there. Suma is not reset between runs. Not registered by name.
 */
class TSumaPodleProperty : public TRecursor
{
public:
    QUORDA_ELEMENT_CLASS(TSumaPodleProperty)

    bool QProcessBefore(TElement* element) override;
    void Process(TElement* element) override;

    const std::string& GetPropertaStr() const { return m_propertaStr; }
    void SetPropertaStr(const std::string& name) { m_propertaStr = name; }
    double GetSuma() const { return m_suma; }
    void SetSuma(double value) { m_suma = value; }

private:
    std::string m_propertaStr;
    double m_suma = 0.0;
};

/**
 * Collects the distinct values of a text property over the tree below its Input, in walk order (each element
 * before its children): the first value found becomes Retezec, each later one is appended after Oddelovac unless
 * Oddelovac + value + Oddelovac already occurs in Oddelovac + Retezec + Oddelovac. Not registered by name.
 */
class TSumRetezecPodleProperty : public TRecursor
{
public:
    QUORDA_ELEMENT_CLASS(TSumRetezecPodleProperty)

    bool QProcessBefore(TElement* element) override;
    void Process(TElement* element) override;

    const std::string& GetPropertaStr() const { return m_propertaStr; }
    void SetPropertaStr(const std::string& name) { m_propertaStr = name; }
    const std::string& GetRetezec() const { return m_retezec; }
    void SetRetezec(const std::string& text) { m_retezec = text; }
    const std::string& GetOddelovac() const { return m_oddelovac; }
    void SetOddelovac(const std::string& separator) { m_oddelovac = separator; }

private:
    std::string m_propertaStr;
    std::string m_retezec;
    std::string m_oddelovac;
};
