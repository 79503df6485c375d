#include "platform/zConfiguracoes.h"

#include "platform/zCaminhos.h"
#include "platform/zRecursosMaquina.h"

#include <QFile>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <algorithm>
#include <stdexcept>

namespace zConfiguracoes {
namespace {

// Os padrões vivem só aqui.
const char *const PadraoSenha = "quietbird";
const char *const PadraoCifra = "370E52194408";
const char *const PadraoGrupos = "MALVERO;MALVERODEV;MALVEROSUP;MALVEROTESTE";
const char *const PadraoThreads = "0";
const char *const PadraoPrioridade = "1";
constexpr int MaximoThreads = 1024;

QMutex trava;
bool carregado = false;
QHash<QString, QString> doArquivo;

void carregar()
{
    if (carregado)
        return;
    carregado = true;
    doArquivo.clear();
    QFile f(CaminhoArquivo());
    if (!f.open(QIODevice::ReadOnly))
        return;
    const QList<QByteArray> linhas = f.readAll().split('\n');
    for (const QByteArray &bruta : linhas) {
        const QString linha = QString::fromUtf8(bruta).trimmed();
        if (linha.isEmpty() || linha.startsWith(QLatin1Char('#')) || linha.startsWith(QLatin1Char(';'))
            || linha.startsWith(QLatin1Char('[')))
            continue;
        const qsizetype igual = linha.indexOf(QLatin1Char('='));
        if (igual <= 0)
            continue;
        doArquivo.insert(linha.left(igual).trimmed().toLower(), linha.mid(igual + 1).trimmed());
    }
}

QString ler(const char *chave, const char *ambiente, const char *padrao)
{
    if (ambiente && qEnvironmentVariableIsSet(ambiente))
        return qEnvironmentVariable(ambiente);
    QMutexLocker l(&trava);
    carregar();
    const auto it = doArquivo.constFind(QString::fromLatin1(chave).toLower());
    if (it != doArquivo.constEnd())
        return it.value();
    return padrao ? QString::fromLatin1(padrao) : QString();
}

} // namespace

QString CaminhoArquivo()
{
    if (!qEnvironmentVariableIsEmpty(AmbienteArquivo))
        return qEnvironmentVariable(AmbienteArquivo);
    return zCaminhos::DirPrograma() + QLatin1String(NomeArquivo);
}

QString SenhaAdministradorPadrao() { return ler(ChaveSenhaPadrao, AmbienteSenhaPadrao, PadraoSenha); }

QByteArray ChaveCifraCampos()
{
    QString texto = ler(ChaveCifra, AmbienteCifra, PadraoCifra);
    texto.remove(QLatin1Char(' ')).remove(QLatin1Char('\t'));
    if (texto.isEmpty())
        return QByteArray::fromHex(PadraoCifra);
    // O fromHex pula o que não é dígito e completa um dígito solto: uma chave digitada errado
    // viraria outra chave, em silêncio, e os arquivos cifrados com ela não abririam em outro lugar.
    const bool hexadecimal = std::all_of(texto.cbegin(), texto.cend(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
    });
    if (!hexadecimal || texto.size() % 2 != 0)
        throw std::invalid_argument("A configuração ChaveCifra (ZMALVERO_CHAVE_CIFRA ou zmalvero.conf) não é válida: "
                                    "use pares de dígitos hexadecimais, um par por byte.");
    return QByteArray::fromHex(texto.toLatin1());
}

QStringList GruposTrabalhoInternos()
{
    QStringList grupos;
    for (const QString &g : ler(ChaveGruposInternos, AmbienteGruposInternos, PadraoGrupos).split(QLatin1Char(';')))
        if (!g.trimmed().isEmpty())
            grupos << g.trimmed();
    return grupos;
}

QString GrupoArquivos() { return ler(ChaveGrupoArquivos, AmbienteGrupoArquivos, nullptr).trimmed(); }

int ThreadsZip()
{
    bool ok = false;
    const int n = ler(ChaveThreadsZip, AmbienteThreadsZip, PadraoThreads).trimmed().toInt(&ok);
    if (!ok || n < 0 || n > MaximoThreads)
        throw std::invalid_argument("A configuração ThreadsZip (ZMALVERO_THREADS_ZIP ou zmalvero.conf) não é válida: "
                                    "use um número de 0 (todos os processadores) a 1024.");
    return n == 0 ? zRecursosMaquina::QuantidadeProcessadores() : n;
}

bool PrioridadeBaixaAutomatico()
{
    const QString v = ler(ChavePrioridadeBaixa, AmbientePrioridadeBaixa, PadraoPrioridade).trimmed();
    if (v != QLatin1String("0") && v != QLatin1String("1"))
        throw std::invalid_argument("A configuração PrioridadeBaixaAutomatico (ZMALVERO_PRIORIDADE_BAIXA ou "
                                    "zmalvero.conf) não é válida: use 1 (baixar a prioridade) ou 0.");
    return v == QLatin1String("1");
}

QString Valor(const QString &_AChave)
{
    const QString k = _AChave.toLower();
    if (k == QString::fromLatin1(ChaveSenhaPadrao).toLower())
        return SenhaAdministradorPadrao();
    if (k == QString::fromLatin1(ChaveCifra).toLower())
        return QString::fromLatin1(ChaveCifraCampos().toHex().toUpper());
    if (k == QString::fromLatin1(ChaveGruposInternos).toLower())
        return GruposTrabalhoInternos().join(QLatin1Char(';'));
    if (k == QString::fromLatin1(ChaveThreadsZip).toLower())
        return QString::number(ThreadsZip());
    if (k == QString::fromLatin1(ChavePrioridadeBaixa).toLower())
        return PrioridadeBaixaAutomatico() ? QStringLiteral("1") : QStringLiteral("0");
    QMutexLocker l(&trava);
    carregar();
    return doArquivo.value(k);
}

void Recarregar()
{
    QMutexLocker l(&trava);
    carregado = false;
}

} // namespace zConfiguracoes
