/*
 * Maps a message kind to a constant lowercase word, which the caller must not free.
 */
#include "Notice.h"

const char *messageKindName(MessageKind kind)
{
    switch (kind) {
    case MessageKind::Error: return "error";
    case MessageKind::Warning: return "warning";
    case MessageKind::Information: return "information";
    case MessageKind::Confirmation: return "confirmation";
    case MessageKind::Plain: return "plain";
    }
    // Reached only by a value outside the enumeration's named kinds.
    return "plain";
}
