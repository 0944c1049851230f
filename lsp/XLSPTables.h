// The table-definition macros of the protocol sources (one table per class or record, built once).
#pragma once

#include "lsp/XLSPUtils.h"

// The variadic part is a chain of builder calls such as .F(...), joined between TLSPFieldsOf and
// Done. The function-local static is built on the first call, once even with several threads.
#define QV_LSP_RECORD_TABLE(T, ...)                                                                 \
    const QvLsp::TLSPTypeInfo& QvLsp::TLSPRecordInfo<T>::Get() {                                    \
        static const QvLsp::TLSPTypeInfo info = QvLsp::TLSPFieldsOf<T>(#T) __VA_ARGS__.Done();      \
        return info;                                                                                \
    }

// Asking for the base's table inside the initialiser builds that one first, whatever source it is
// defined in. An empty chain is allowed for classes that add no fields.
#define QV_LSP_CLASS_TABLE(T, Base, ...)                                                            \
    const QvLsp::TLSPTypeInfo& T::StaticTypeInfo() {                                                \
        static const QvLsp::TLSPTypeInfo info =                                                     \
            QvLsp::TLSPFieldsOf<T>(#T, &Base::StaticTypeInfo()) __VA_ARGS__.Done();                 \
        return info;                                                                                \
    }
