#include "forest/sources/RowNumbering.h"

#include "platform/ErrorKind.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "platform/db/DbError.h"
#include "platform/db/Table.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace forest_sources {

namespace {

using platform::db::DataSetState;
using platform::db::Table;
using platform::db::Value;

/**
 * A write lock on a whole file for as long as the object lives. It is an open-file lock: such locks and the
 * `flock` locks of the table layer do not see each other, and it is released when its descriptor closes.
 */
class CounterFileLock
{
public:
    explicit CounterFileLock(const std::string& path)
    {
        m_fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        if (m_fd < 0)
            throw platform::Named<platform::db::DbError>(platform::KindOfErrno(errno, platform::ErrorKind::WriteFailed),
                                                         path, "Cannot write the counter table: " + path);
        struct flock whole = {};
        whole.l_type = F_WRLCK;
        whole.l_whence = SEEK_SET;
        int result;
        do
            result = ::fcntl(m_fd, F_OFD_SETLKW, &whole);
        while (result != 0 && errno == EINTR);
        if (result != 0)
        {
            const int reason = errno;
            ::close(m_fd);
            throw platform::Named<platform::db::DbError>(platform::KindOfErrno(reason, platform::ErrorKind::Busy), path,
                                                         "Cannot lock the counter table: " + path);
        }
    }
    ~CounterFileLock() { ::close(m_fd); }
    CounterFileLock(const CounterFileLock&) = delete;
    CounterFileLock& operator=(const CounterFileLock&) = delete;

private:
    int m_fd = -1;
};

} // namespace

void UlozPokudEdituje(Table& dataSet)
{
    if (dataSet.State() == DataSetState::dsEdit || dataSet.State() == DataSetState::dsInsert)
        dataSet.Post();
}

std::int64_t VlastniCitace::Dalsi(Table& counterTable, std::string_view counterName)
{
    const std::string name(counterName.substr(0, kCounterNameLength));
    auto found = m_posledni.find(name);
    if (found == m_posledni.end())
    {
        if (!counterTable.Active())
            counterTable.Open();
        counterTable.SetRange({Value(name)}, {Value(name)});
        counterTable.First();
        const std::int64_t stored = counterTable.IsEmpty() ? 0 : counterTable.FieldByName("ID").AsInteger();
        counterTable.CancelRange();
        found = m_posledni.emplace(name, stored).first;
    }
    return ++found->second;
}

void VlastniCitace::Zapis(Table& counterTable)
{
    if (m_posledni.empty())
        return;
    if (!counterTable.Active())
        counterTable.Open();
    for (const auto& [name, number] : m_posledni)
    {
        counterTable.SetRange({Value(name)}, {Value(name)});
        if (counterTable.IsEmpty())
        {
            counterTable.Append();
            counterTable.FieldByName("Tabulka").SetAsString(name);
        }
        else
        {
            counterTable.First();
            counterTable.Edit();
        }
        counterTable.FieldByName("ID").SetAsInteger(number);
        counterTable.Post();
    }
    counterTable.CancelRange();
    counterTable.FlushBuffers();
}

void PridelID(Table& counterTable, Table& dataSet, std::string_view counterName, VlastniCitace* vlastni)
{
    if (vlastni)
    {
        // Nobody else sees the table meanwhile: the row is posted once, by the caller that fills it.
        const std::int64_t number = vlastni->Dalsi(counterTable, counterName);
        if (dataSet.State() != DataSetState::dsInsert)
            dataSet.Edit();
        dataSet.FieldByName("ID").SetAsInteger(number);
        return;
    }
    const std::string name(counterName.substr(0, kCounterNameLength));
    CounterFileLock lock(counterTable.FilePath());
    // What another program numbered since this one last read the counter is only in the file.
    if (counterTable.Active())
        counterTable.Close();
    counterTable.Open();
    counterTable.SetRange({Value(name)}, {Value(name)});
    if (counterTable.IsEmpty())
    {
        counterTable.Append();
        counterTable.FieldByName("Tabulka").SetAsString(name);
        counterTable.FieldByName("ID").SetAsInteger(0);
        // The new row stays unposted until it has its number: posted without one it could fall outside the
        // range or link its data set shows, and the number would then go to another row.
        counterTable.Post();
    }
    counterTable.First();
    const std::int64_t number = counterTable.FieldByName("ID").AsInteger() + 1;
    counterTable.Edit();
    counterTable.FieldByName("ID").SetAsInteger(number);
    counterTable.Post();
    counterTable.FlushBuffers();

    if (dataSet.State() != DataSetState::dsInsert)
        dataSet.Edit();
    dataSet.FieldByName("ID").SetAsInteger(number);
    dataSet.Post();
    dataSet.FlushBuffers();
    if (dataSet.IsEmpty())
        platform::Notify().ShowInformation("Po přidání ID nejsou v tabulce \"" + dataSet.TableName() +
                                           "\" žádné řádky.");
    else
        dataSet.Edit();
}

} // namespace forest_sources
