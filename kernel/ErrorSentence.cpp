/*
 * Turns errors into Czech sentences for the user and sends the technical detail to the protocol.
 * SayError and SayErrorCode first reduce an error to a platform::ErrorKind, and ErrorKindSentence
 * words that kind around the file name. An empty sentence means the kind has no wording of its
 * own, and SayError then shows the error's own text instead.
 */
#include "kernel/ErrorSentence.h"

#include "kernel/MainThread.h"
#include "kernel/TMevraMessage.h"
#include "kernel/TWorld.h"
#include "platform/ErrorKind.h"

namespace kernel {

namespace {

/// `Soubor "x"`, or `Soubor` without a name, as the subject of a sentence.
std::string FileSubject(const std::string& file)
{
    return file.empty() ? std::string("Soubor") : "Soubor \"" + file + "\"";
}

std::string Quoted(const std::string& file)
{
    // The leading space belongs to the name, so a sentence reads correctly with or without it:
    // "Cesta" is followed directly by " vede" when the file is empty.
    return file.empty() ? std::string() : " \"" + file + "\"";
}

} // namespace

void ProtocolErrorDetail(const std::string& detail) noexcept
{
    try
    {
        // A worker thread never touches the model: its detail stays in the error it hands to the main thread.
        if (World && !detail.empty() && IsMainThread())
            World->PostTextMsg(tm_Protocol, "Podrobnosti chyby: " + detail);
    }
    catch (...)
    {
        // Without memory for the line the sentence still reaches the user.
    }
}

std::string ErrorKindSentence(platform::ErrorKind kind, const std::string& file)
{
    using platform::ErrorKind;
    // There is no default branch, so a compiler that warns about unhandled enumerators can point
    // out a new kind without a sentence. A value outside the enumeration falls through to the
    // empty result below.
    switch (kind)
    {
    case ErrorKind::Unnamed:
        return {};
    case ErrorKind::NotFound:
        // FileSubject opens the sentence in the nominative, and the wording after it agrees with
        // the masculine "Soubor"; a new sentence built on it has to do the same.
        return FileSubject(file) + " neexistuje. Zkontrolujte cestu, nebo soubor obnovte ze zálohy.";
    case ErrorKind::NotThisFormat:
        return FileSubject(file) +
               " nemá očekávaný formát (není to soubor toho druhu, který se zde čte). Nahraďte ho správným "
               "souborem, například ze zálohy.";
    case ErrorKind::Truncated:
        return FileSubject(file) + " je zkrácený: končí dřív, než udává jeho obsah. Obnovte ho ze zálohy.";
    case ErrorKind::Damaged:
        return FileSubject(file) + " je poškozený. Obnovte ho ze zálohy.";
    case ErrorKind::Busy:
        return FileSubject(file) + " právě používá jiný program nebo okno. Zavřete ho tam a akci opakujte.";
    case ErrorKind::NoSpace:
        return FileSubject(file) + " nelze zapsat: na disku není volné místo. Uvolněte místo na disku a akci "
                                   "opakujte.";
    case ErrorKind::NoPermission:
        // Here the file is not the subject and "souboru" is declined, so only the quoted name is
        // added.
        return "K souboru" + Quoted(file) +
               " nemáte potřebná práva, nebo leží na disku jen pro čtení. Upravte práva ke složce, nebo zvolte "
               "jinou složku.";
    case ErrorKind::LinkLoop:
        return "Cesta" + Quoted(file) +
               " vede přes symbolické odkazy v kruhu a k žádnému souboru nedojde. Opravte nebo odstraňte odkaz.";
    case ErrorKind::NotRegularFile:
        // The name stands without "Soubor" before it, since the sentence goes on to say that it is
        // no ordinary file.
        return (file.empty() ? std::string("Cesta") : "\"" + file + "\"") +
               " není obyčejný soubor (je to složka, roura nebo zařízení). Na jeho místo dejte soubor.";
    case ErrorKind::NotAFolder:
        return "Cesta" + Quoted(file) +
               " vede přes soubor tam, kde má být složka. Soubor přesuňte nebo přejmenujte, nebo zvolte jinou "
               "složku.";
    case ErrorKind::NotANumber:
        return FileSubject(file) + " obsahuje místo čísla jiný text. Opravte hodnotu a akci opakujte.";
    case ErrorKind::DiskFailure:
        return FileSubject(file) + " nelze číst ani zapsat: disk hlásí chybu. Zkontrolujte disk a akci opakujte.";
    case ErrorKind::OutOfMemory:
        return "Pro tuto práci nestačí paměť. Zavřete jiná okna nebo programy a akci opakujte.";
    case ErrorKind::ReadFailed:
        return FileSubject(file) + " nelze přečíst. Podrobnosti jsou v protokolu.";
    case ErrorKind::WriteFailed:
        return FileSubject(file) + " nelze zapsat. Podrobnosti jsou v protokolu.";
    case ErrorKind::Failed:
        return "Se souborem" + Quoted(file) + " nelze pracovat. Podrobnosti jsou v protokolu.";
    case ErrorKind::ProgramFault:
        return "Práce se souborem" + Quoted(file) +
               " selhala na chybě programu. Podrobnosti jsou v protokolu; pošlete je prosím autorům.";
    }
    return {};
}

std::string SayErrorCode(const std::error_code& code, const std::string& file)
{
    try
    {
        // An error code carries only a message, so the file name is put in front of it for the
        // protocol line.
        ProtocolErrorDetail(file + ": " + code.message());
        return ErrorKindSentence(platform::KindOfErrno(code.value(), platform::ErrorKind::Failed), file);
    }
    catch (...)
    {
        // Reached when building the text throws, for example for lack of memory; the caller then
        // gets an empty string.
        return {};
    }
}

std::string SayError(const std::exception& error)
{
    return SayError(error, std::string());
}

std::string SayError(const std::exception& error, const std::string& file)
{
    try
    {
        const platform::NamedError named = platform::NameError(error);
        // A file named by the error itself wins over the caller's, which only fills the gap.
        std::string sentence = ErrorKindSentence(named.kind, named.file.empty() ? file : named.file);
        // An unnamed error leaves here, before the protocol call: its text is already in the
        // returned string, so no detail is held back from the user.
        if (sentence.empty())
            return file.empty() ? std::string(error.what()) : file + ": " + error.what();
        // The sentence hides the original text, so that text is kept in the protocol.
        ProtocolErrorDetail(error.what());
        return sentence;
    }
    catch (...)
    {
        // If the sentence cannot be built, the error's own text is returned without the file name.
        return error.what();
    }
}

} // namespace kernel
