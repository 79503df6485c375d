/*
 * Backs the grid of a query: it keeps one command's result, turns each cell into display text and
 * pulls further rows from the open cursor on demand. Mostrar swaps in a whole result under a model
 * reset. From then on the view drives it, asking canFetchMore and then fetchMore, which appends a
 * batch to the same FResultado that rowCount and data read.
 */
#include "sqlshell/framework/zModeloResultado.h"

#include "shared/zExcecao.h"

#include <QBrush>
#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QTime>

QString TextoDoValor(const QVariant &_AValor, int _AEscala)
{
    // Must come before the switch: a null QVariant still reports its type, so a null date would
    // otherwise come out as empty text.
    if (_AValor.isNull())
        return QStringLiteral("<null>");
    switch (_AValor.typeId()) {
    case QMetaType::QDate:
        return _AValor.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QTime:
        return _AValor.toTime().toString(QStringLiteral("HH:mm:ss.zzz"));
    case QMetaType::QDateTime:
        return _AValor.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss.zzz"));
    case QMetaType::QByteArray:
        return QStringLiteral("(binário, %1 bytes)").arg(_AValor.toByteArray().size());
    case QMetaType::QString: {
        // NUMERIC e DECIMAL chegam como texto exato, sem os zeros finais.
        QString texto = _AValor.toString();
        static const QRegularExpression numero(QStringLiteral("^-?\\d+(\\.\\d*)?$"));
        if (_AEscala <= 0 || !numero.match(texto).hasMatch())
            return texto;
        // With scale 4, "12.5" has its point at 2 and one decimal, so three zeros give "12.5000".
        // With scale 2, "7" becomes "7." and then "7.00".
        qsizetype ponto = texto.indexOf(QLatin1Char('.'));
        if (ponto < 0) {
            ponto = texto.size();
            texto += QLatin1Char('.');
        }
        const qsizetype casas = texto.size() - ponto - 1;
        if (casas < _AEscala)
            texto += QString(_AEscala - casas, QLatin1Char('0'));
        return texto;
    }
    default:
        return _AValor.toString();
    }
}

void TzModeloResultado::Mostrar(const TzResultadoComando &_AResultado)
{
    beginResetModel();
    FResultado = _AResultado;
    endResetModel();
}

void TzModeloResultado::Limpar() { Mostrar({}); }

bool TzModeloResultado::canFetchMore(const QModelIndex &_APai) const
{
    return !_APai.isValid() && FResultado.Restante && FResultado.Restante->Aberto();
}

void TzModeloResultado::fetchMore(const QModelIndex &_APai)
{
    if (!canFetchMore(_APai))
        return;
    QList<QVariantList> novas;
    QString erro;
    try {
        FResultado.Restante->Ler(novas, LinhasPorLeitura);
    } catch (const EzErro &e) {
        erro = e.Mensagem();
    }
    // Read after the catch, so the flag is refreshed even when Ler threw.
    FResultado.MaisLinhas = FResultado.Restante->PassouDoLimite();
    if (!novas.isEmpty()) {
        const int inicio = int(FResultado.Linhas.size());
        // The last index is inclusive: 1024 rows held plus 1024 new ones announce 1024 to 2047. An
        // empty batch skips this, as its range would be invalid.
        beginInsertRows({}, inicio, inicio + int(novas.size()) - 1);
        FResultado.Linhas << novas;
        endInsertRows();
    }
    // Emitted even without new rows, since the cursor may have closed; an error follows once the
    // rows are in place.
    emit LinhasLidas();
    if (!erro.isEmpty())
        emit FalhaLeitura(erro);
}

int TzModeloResultado::rowCount(const QModelIndex &_APai) const
{
    return _APai.isValid() ? 0 : int(FResultado.Linhas.size());
}

int TzModeloResultado::columnCount(const QModelIndex &_APai) const
{
    return _APai.isValid() ? 0 : int(FResultado.Colunas.size());
}

QVariant TzModeloResultado::data(const QModelIndex &_AIndice, int _APapel) const
{
    if (!_AIndice.isValid() || _AIndice.row() >= FResultado.Linhas.size())
        return {};
    const QVariantList &linha = FResultado.Linhas.at(_AIndice.row());
    if (_AIndice.column() >= linha.size())
        return {};
    const QVariant &valor = linha.at(_AIndice.column());
    switch (_APapel) {
    case Qt::DisplayRole:
        return TextoDoValor(valor, FResultado.Escalas.value(_AIndice.column(), 0));
    case Qt::ForegroundRole:
        return valor.isNull() ? QVariant(QBrush(Qt::gray)) : QVariant();
    case Qt::TextAlignmentRole: {
        const bool numero = FResultado.ColunaNumerica.value(_AIndice.column(), false);
        return QVariant::fromValue(numero ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
    }
    default:
        return {};
    }
}

QVariant TzModeloResultado::headerData(int _ASecao, Qt::Orientation _AOrientacao, int _APapel) const
{
    if (_APapel != Qt::DisplayRole)
        return {};
    if (_AOrientacao == Qt::Horizontal)
        return _ASecao < FResultado.Colunas.size() ? QVariant(FResultado.Colunas.at(_ASecao)) : QVariant();
    return _ASecao + 1;
}
