#pragma once

/// The read and write accessor of a published value kept as a plain field: `GetName` and `SetName` over `member`.
#define QUORDA_FIELD_ACCESSORS(Type, Name, member)                                                                     \
    Type Get##Name() const                                                                                             \
    {                                                                                                                  \
        return member;                                                                                                 \
    }                                                                                                                  \
    void Set##Name(Type value)                                                                                         \
    {                                                                                                                  \
        member = value;                                                                                                \
    }
