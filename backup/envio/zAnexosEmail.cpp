/*
 * Prepares the attachments of an e-mail. MontarAnexos turns the paths into attachments, cutting
 * files above the piece size, and DistribuirAnexos groups their indexes into messages under the
 * same limit. The other functions work out the total and write it at the end of the body.
 */
#include "backup/envio/zAnexosEmail.h"

#include "shared/zUtilArquivos.h"
#include "shared/zUtilTexto.h"

#include <cstdlib>

QList<TzAnexoEmail> MontarAnexos(const QString &_ACaminhos, int64_t _ATamanhoPeca)
{
    QList<TzAnexoEmail> r;
    for (const QString &caminho : _ACaminhos.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const int64_t tamanho = TamanhoArquivo(caminho);
        // A missing file has size -1, which is under any limit, so it passes through uncut.
        if (_ATamanhoPeca <= 0 || tamanho <= _ATamanhoPeca) {
            r.append({caminho, tamanho, false});
            continue;
        }
        TzListaNumerada pecas;
        DividirArquivo(caminho, _ATamanhoPeca, QString(), &pecas);
        for (const TzItemNumerado &p : pecas)
            r.append({p.Texto, p.Numero, true});
    }
    return r;
}

QList<QList<qsizetype>> DistribuirAnexos(const QList<TzAnexoEmail> &_AAnexos, int64_t _ATamanhoPeca)
{
    QList<QList<qsizetype>> r;
    qsizetype i = 0;
    do {
        QList<qsizetype> mensagem;
        int64_t soma = 0;
        while (i < _AAnexos.size()) {
            const int64_t t = std::llabs(_AAnexos[i].Tamanho);
            // With a limit of 10 and sizes 6, 4 and 5, the first message takes 6 and 4 (exactly
            // 10) and the second takes 5. The first attachment of a message is not tested, so an
            // oversized one goes alone and the loop still advances.
            if (!mensagem.isEmpty() && _ATamanhoPeca > 0 && soma + t > _ATamanhoPeca)
                break;
            mensagem.append(i++);
            soma += t;
        }
        r.append(mensagem);
    } while (i < _AAnexos.size());
    return r;
}

int64_t TamanhoTotalAnexos(const QList<TzAnexoEmail> &_AAnexos)
{
    int64_t total = 0;
    for (const TzAnexoEmail &a : _AAnexos)
        total += std::llabs(a.Tamanho);
    return total;
}

QString FormatarMilhar(int64_t _AValor, const QString &_ASeparador)
{
    const QString digitos = QString::number(_AValor < 0 ? -_AValor : _AValor);
    QString r;
    for (qsizetype i = 0; i < digitos.size(); ++i) {
        // Counts the digits still to come: 1234567 gets a separator before the 2 and before the 5.
        if (i > 0 && (digitos.size() - i) % 3 == 0)
            r += _ASeparador;
        r += digitos.at(i);
    }
    return _AValor < 0 ? QLatin1Char('-') + r : r;
}

QString CorpoComAnexos(const QString &_ACorpo, qsizetype _AQuantidade, int64_t _ATotal, const QString &_ASeparador)
{
    return TextoDasLinhas(LinhasDoTexto(_ACorpo)) + QStringLiteral("\r\n\r\nQuant de anexos: ")
           + QString::number(_AQuantidade) + QStringLiteral(" Tamanho Total: ") + FormatarMilhar(_ATotal, _ASeparador)
           + QStringLiteral(" b");
}
