#include "platform/WorkbookCells.h"

#include <QStringDecoder>

#include <limits>

namespace slate::platform {

namespace {

// Whether a buffer of size may grow by more and still be addressed by a piece.
bool PieceFits(qsizetype size, qsizetype more)
{
    return more <= qsizetype(std::numeric_limits<std::uint32_t>::max()) - size;
}

} // namespace

QStringView WorkbookCells::Text(int row, int column) const
{
    if (row < 1 || column < 1 || column > m_columns)
        return {};
    const std::size_t at = std::size_t(row - 1) * std::size_t(m_columns) + std::size_t(column - 1);
    return at < m_slots.size() ? TextOf(m_slots[at]) : QStringView();
}

void WorkbookCells::Reserve(int rows)
{
    if (rows > 0)
        m_slots.reserve(std::size_t(rows) * std::size_t(m_columns));
}

bool WorkbookCells::Add(QByteArrayView utf8, Piece &piece)
{
    // UTF-8 never makes more UTF-16 units than it has bytes.
    const qsizetype start = m_text.size();
    if (!PieceFits(start, utf8.size()))
        return false;
    m_text.resize(start + utf8.size());
    // Most cells are ASCII (addresses, names, numbers): widened byte by byte,
    // the decoder's set-up costs more than such a text.
    char16_t *to = reinterpret_cast<char16_t *>(m_text.data()) + start;
    unsigned char seen = 0;
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        seen |= byte;
        to[i] = byte;
    }
    if (seen >= 0x80) {
        // Stateless: a text cut inside a character ends in a replacement, as
        // QString::fromUtf8 gives, instead of that character held back.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QChar *end = decoder.appendToBuffer(m_text.data() + start, utf8);
        m_text.truncate(qsizetype(end - m_text.constData()));
    }
    piece = {std::uint32_t(start), std::uint32_t(m_text.size() - start)};
    return true;
}

bool WorkbookCells::Add(QStringView text, Piece &piece)
{
    const qsizetype start = m_text.size();
    if (!PieceFits(start, text.size()))
        return false;
    m_text.append(text);
    piece = {std::uint32_t(start), std::uint32_t(text.size())};
    return true;
}

bool WorkbookCells::Place(int row, int column, Piece piece)
{
    if (row < 1 || column < 1 || column > m_columns)
        return false;
    const std::size_t at = std::size_t(row - 1) * std::size_t(m_columns) + std::size_t(column - 1);
    if (at >= m_slots.size()) {
        if (piece.length == 0)
            return true;
        // Grown a row at a time; the vector doubles its room as rows come.
        m_slots.resize(std::size_t(row) * std::size_t(m_columns));
    }
    Piece &slot = m_slots[at];
    m_count += int(piece.length != 0) - int(slot.length != 0);
    slot = piece;
    return true;
}

bool WorkbookCells::Set(int row, int column, QStringView text)
{
    if (row < 1 || column < 1 || column > m_columns)
        return false;
    Piece piece;
    return Add(text, piece) && Place(row, column, piece);
}

} // namespace slate::platform
