#include "backup/execucao/zSelecaoZip.h"

#include "platform/zConfiguracoes.h"
#include "shared/zListarArquivos.h"
#include "shared/zUtilArquivos.h"

#include <QRegularExpression>

namespace {

// Recebe a busca para o zip: a pasta que não se lê é uma falha, não uma pasta vazia.
class TzReceptorZip : public TzReceptorBusca
{
public:
    TzReceptorZip(const QString &_ARaiz, TzSelecaoZip &_ASelecao) : FRaiz(_ARaiz), FSelecao(_ASelecao) {}

    void Receber(TzAchado &&_AAchado) override
    {
        if (_AAchado.Tipo == TzTipoAchado::Falha) {
            // A pasta do item quem aponta é a conferência das origens, uma vez por linha.
            if (_AAchado.Caminho == FRaiz)
                FSelecao.SemOrigem = true;
            else
                FSelecao.Falhas.append(QStringLiteral("Não foi possível ler a pasta \"%1\". %2")
                                           .arg(_AAchado.Caminho, TextoErroWindows(int(_AAchado.Numero))));
            return;
        }
        if (_AAchado.SoDescida || _AAchado.Caminho.isEmpty())
            return;
        FSelecao.Bytes += _AAchado.Numero;
        FSelecao.Origens.append({std::move(_AAchado.Caminho), _AAchado.Tipo});
    }

private:
    const QString &FRaiz;
    TzSelecaoZip &FSelecao;
};

} // namespace

QString MascaraDoItem(const QString &_AFileName)
{
    return _AFileName.mid(_AFileName.lastIndexOf(QLatin1Char('/')) + 1);
}

QString ExclusoesDoMemo(const QString &_ATexto)
{
    static const QRegularExpression quebra(QStringLiteral("\r\n|\r|\n"));
    return QString(_ATexto).replace(quebra, QStringLiteral(";"));
}

TzSelecaoZip SelecaoDoItem(const QString &_ADir, const QString &_AFileName, const QString &_AExclusoes)
{
    const TzRegrasBusca regras(MascaraDoItem(_AFileName), _AExclusoes, true, false, true);
    TzSelecaoZip r;
    TzReceptorZip receptor(_ADir, r);
    // Um stat por arquivo pesa numa árvore grande: as pastas são lidas pelas threads do zip.
    Buscar(regras, _ADir, true, zConfiguracoes::ThreadsZip(), receptor);
    return r;
}

QStringList ArquivosDoItem(const QString &_ADir, const QString &_AFileName, const QString &_AExclusoes)
{
    QStringList r;
    for (TzOrigemZip &o : SelecaoDoItem(_ADir, _AFileName, _AExclusoes).Origens)
        if (o.Tipo != TzTipoAchado::Pasta)
            r.append(std::move(o.Caminho));
    return r;
}
