/*
 * Resolves each setting from three places in order: its environment variable, the configuration
 * file, then the default in the table definicoes. The file is parsed once into a map guarded by a
 * mutex and stays cached until Recarregar, while the environment is consulted on each read. ler
 * does this lookup and returns raw text; the public functions on top of it trim, convert and check
 * ranges, throwing std::invalid_argument instead of falling back to a default when a value is
 * wrong. Valor and TextoModelo work from the same table, so scripts and the generated model file
 * follow it.
 */
#include "platform/zConfiguracoes.h"

#include "platform/zCaminhos.h"
#include "platform/zRecursosMaquina.h"

#include <QFile>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace zConfiguracoes {
namespace {

// Os padrões vivem só aqui.
const char *const PadraoCifra = "370E52194408";
constexpr int MaximoThreads = 1024;
// In MiB: 1 << 20 is 1048576 MiB, or 1 TiB.
constexpr int64_t MaximoMemoria7Zip = 1 << 20;
// Abaixo disto o 7-Zip mal comprime; numa máquina que não diz a memória, vale isto.
constexpr int64_t MinimoMemoria7Zip = 64;

// Each row holds the key, its environment variable, the default and the description that
// TextoModelo prints. A null default reads as empty text. A new key needs a row here before ler
// can use it, because definicao throws for a key it does not find.
const TzDefinicao definicoes[] = {
    {ChaveSenhaPadrao, AmbienteSenhaPadrao, "quietbird",
     "Senha padrão do administrador (SYSDBA) nas caixas de senha e nas linhas do gbak sem senha."},
    {ChaveCifra, AmbienteCifra, PadraoCifra,
     "Chave da cifra das senhas gravadas nos jobs: pares de dígitos hexadecimais, um por byte."},
    {ChaveGruposInternos, AmbienteGruposInternos, "MALVERO;MALVERODEV;MALVEROSUP;MALVEROTESTE",
     "Grupos de trabalho (domínios NIS) em que o backup não roda, separados por \";\"."},
    {ChaveGrupoArquivos, AmbienteGrupoArquivos, nullptr,
     "Grupo que pode ler os arquivos compactados (ficam 0640 com ele); vazio: 0600 como o resto."},
    {ChaveThreadsZip, AmbienteThreadsZip, "0",
     "Threads que comprimem os arquivos zip, de 1 a 1024; 0: uma por processador que o programa pode usar."},
    {ChaveMemoria7Zip, AmbienteMemoria7Zip, "0",
     "Memória em MiB que o 7-Zip pode usar ao compactar (reduz as threads dele para caber); 0: um quarto da "
     "memória da máquina."},
    {ChavePrioridadeBaixa, AmbientePrioridadeBaixa, "1",
     "1: a execução automática (/auto) baixa a própria prioridade (nice 10, E/S 7); 0: mantém a de quem chamou."},
    {ChaveAutoridadesTLS, AmbienteAutoridadesTLS, nullptr,
     "Arquivo PEM de autoridades certificadoras aceitas no FTP e no SMTP além das do sistema."},
    {ChaveHostSemVerificacaoTLS, AmbienteHostSemVerificacaoTLS, nullptr,
     "Um host de FTP ou SMTP cujo certificado não é conferido (risco: quem intercepta a rede se passa por ele)."},
    {ChaveHostsSemTLS, AmbienteHostsSemTLS, nullptr,
     "Hosts de FTP e SMTP, separados por \";\", em que a senha pode ir em texto puro quando o servidor não "
     "oferece TLS; cada execução que o faz deixa um aviso no registro."},
    {ChaveTempoLimiteRede, AmbienteTempoLimiteRede, "120",
     "Segundos, de 1 a 86400, para conectar e sem um byte andar antes de desistir de um servidor (FTP, SFTP, SMTP)."},
    {ChaveTentativasEnvio, AmbienteTentativasEnvio, "3",
     "Tentativas de cada envio por FTP ou SFTP, de 1 a 100; uma nova tentativa continua do que o servidor já tem."},
    {ChaveEsperaTentativas, AmbienteEsperaTentativas, "15",
     "Segundos, de 0 a 3600, de espera depois da primeira falha de um envio; a espera cresce a cada tentativa."},
    {ChaveLimiteEnvio, AmbienteLimiteEnvio, "0", "Teto de cada envio (FTP, SFTP, e-mail) em KB/s; 0: sem teto."},
    {ChaveHostsConhecidos, AmbienteHostsConhecidos, nullptr,
     "Arquivo known_hosts com as chaves dos servidores SFTP; vazio: ~/.ssh/known_hosts do usuário."},
    {ChaveChaveSSH, AmbienteChaveSSH, nullptr,
     "Chave privada do login SFTP; vazio: login pela senha do job. A frase da chave vem só de "
     "ZMALVERO_SENHA_CHAVE_SSH."},
    {ChaveParteS3, AmbienteParteS3, "64",
     "Tamanho, em MiB de 5 a 5120, das partes de um envio S3: um arquivo maior vai em partes, cada uma conferida e "
     "repetida sozinha."},
    {ChaveModoImutavelS3, AmbienteModoImutavelS3, "COMPLIANCE",
     "Modo do Object Lock dos envios S3 com \"Imutável por (dias)\": COMPLIANCE (ninguém apaga antes da data) ou "
     "GOVERNANCE (uma chave com a permissão de contornar apaga)."},
};

// The comparison is exact, since callers pass the key constants and not user input. A miss is a
// programming error, hence logic_error and not the invalid_argument used for bad values.
const TzDefinicao &definicao(const char *_AChave)
{
    for (const TzDefinicao &d : definicoes)
        if (qstrcmp(d.Chave, _AChave) == 0)
            return d;
    throw std::logic_error(std::string("configuração sem definição: ") + _AChave);
}

// trava guards carregado and doArquivo, which are shared by all threads that read settings.
QMutex trava;
bool carregado = false;
QHash<QString, QString> doArquivo;

// The caller must already hold trava; this function does not lock.
void carregar()
{
    if (carregado)
        return;
    // Set before the file is opened, so a missing or unreadable file counts as loaded and is not
    // tried again on each read; the map then stays empty and the defaults apply.
    carregado = true;
    doArquivo.clear();
    QFile f(CaminhoArquivo());
    if (!f.open(QIODevice::ReadOnly))
        return;
    const QList<QByteArray> linhas = f.readAll().split('\n');
    for (const QByteArray &bruta : linhas) {
        // trimmed also removes the "\r" of files with Windows line endings.
        const QString linha = QString::fromUtf8(bruta).trimmed();
        if (linha.isEmpty() || linha.startsWith(QLatin1Char('#')) || linha.startsWith(QLatin1Char(';'))
            || linha.startsWith(QLatin1Char('[')))
            continue;
        // Drops lines with no "=" and lines with nothing before it. Just the first "=" separates:
        // "a=b=c" gives key "a" and value "b=c".
        const qsizetype igual = linha.indexOf(QLatin1Char('='));
        if (igual <= 0)
            continue;
        // Keys are stored in lower case, so lookups must lower theirs too. A repeated key keeps
        // its last value, and a "#" after the value is part of the value.
        doArquivo.insert(linha.left(igual).trimmed().toLower(), linha.mid(igual + 1).trimmed());
    }
}

QString ler(const char *_AChave)
{
    const TzDefinicao &d = definicao(_AChave);
    // The test is whether the variable is set, not whether it has text: an empty variable
    // overrides the file and the default. Numeric settings then fail their conversion and throw,
    // while lists come out empty.
    if (qEnvironmentVariableIsSet(d.Ambiente))
        return qEnvironmentVariable(d.Ambiente);
    QMutexLocker l(&trava);
    carregar();
    const auto it = doArquivo.constFind(QString::fromLatin1(d.Chave).toLower());
    // A line "Chave=" counts as present and gives empty text, not the default.
    if (it != doArquivo.constEnd())
        return it.value();
    return QString::fromUtf8(d.Padrao);
}

} // namespace

std::span<const TzDefinicao> Definicoes() { return definicoes; }

QString TextoModelo()
{
    QString t = QStringLiteral("# Configurações do zMalvero (zMalveroBackup, DbMender, zSQL).\n"
                               "# Linhas \"Chave=valor\"; \"#\" e \";\" começam comentários. Cada chave abaixo está\n"
                               "# no seu padrão, comentada: tire o \"#\" para trocar o valor. A variável de ambiente\n"
                               "# de cada chave vale acima deste arquivo, e %1 indica outro arquivo.\n"
                               "# Todos os usuários da máquina leem este arquivo: uma senha gravada aqui fica visível\n"
                               "# para eles; prefira a variável de ambiente do usuário.\n")
                    .arg(QLatin1String(AmbienteArquivo));
    // The four-argument arg replaces the markers in one pass, so a "%" inside a description or
    // default is not taken as another marker.
    for (const TzDefinicao &d : definicoes)
        t += QStringLiteral("\n# %1\n# Variável de ambiente: %2\n#%3=%4\n")
                 .arg(QString::fromUtf8(d.Descricao), QLatin1String(d.Ambiente), QLatin1String(d.Chave),
                      QString::fromUtf8(d.Padrao));
    return t;
}

QString CaminhoArquivo()
{
    // Unlike the settings in ler, an empty variable here counts as not set and the file beside the
    // executable is used.
    if (!qEnvironmentVariableIsEmpty(AmbienteArquivo))
        return qEnvironmentVariable(AmbienteArquivo);
    return zCaminhos::DirPrograma() + QLatin1String(NomeArquivo);
}

QString SenhaAdministradorPadrao() { return ler(ChaveSenhaPadrao); }

// Spaces and tabs are removed first, so "0A 1b" is accepted and gives the two bytes 0x0A and 0x1B.
// Text that is empty after that uses the default key. "0A1" has an odd number of digits and
// throws.
QByteArray ChaveCifraCampos()
{
    QString texto = ler(ChaveCifra);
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

namespace {

// Uma lista separada por ";", sem os brancos em volta nem os itens vazios.
QStringList lista(const char *_AChave)
{
    QStringList r;
    for (const QString &item : ler(_AChave).split(QLatin1Char(';')))
        if (!item.trimmed().isEmpty())
            r << item.trimmed();
    return r;
}

} // namespace

// Setting this to empty text gives an empty list; the default groups do not come back.
QStringList GruposTrabalhoInternos() { return lista(ChaveGruposInternos); }

QString GrupoArquivos() { return ler(ChaveGrupoArquivos).trimmed(); }

int ThreadsZip()
{
    bool ok = false;
    const int n = ler(ChaveThreadsZip).trimmed().toInt(&ok);
    // toInt leaves ok false for empty text, other characters and numbers too large for int, so
    // these throw like values out of range.
    if (!ok || n < 0 || n > MaximoThreads)
        throw std::invalid_argument("A configuração ThreadsZip (ZMALVERO_THREADS_ZIP ou zmalvero.conf) não é válida: "
                                    "use um número de 0 (um por processador disponível) a 1024.");
    return n == 0 ? zRecursosMaquina::ProcessadoresDisponiveis() : n;
}

// An explicit value from 1 up is returned as given, even below MinimoMemoria7Zip; that minimum
// applies just to the automatic case.
int64_t Memoria7Zip()
{
    bool ok = false;
    const int64_t n = ler(ChaveMemoria7Zip).trimmed().toLongLong(&ok);
    if (!ok || n < 0 || n > MaximoMemoria7Zip)
        throw std::invalid_argument("A configuração Memoria7Zip (ZMALVERO_MEMORIA_7ZIP ou zmalvero.conf) não é válida: "
                                    "use um número de MiB de 0 (um quarto da memória da máquina) a 1048576.");
    if (n > 0)
        return n;
    // The division turns a quarter of the memory from bytes into MiB: 16 GiB gives 4096. A machine
    // with 128 MiB would give 32 and is raised to 64, as is one whose memory reads as 0.
    return std::max(MinimoMemoria7Zip, zRecursosMaquina::MemoriaFisica() / 4 / (1024 * 1024));
}

bool PrioridadeBaixaAutomatico()
{
    const QString v = ler(ChavePrioridadeBaixa).trimmed();
    // Words such as "true" or "sim" are refused, so a typing error cannot silently choose a
    // priority.
    if (v != QLatin1String("0") && v != QLatin1String("1"))
        throw std::invalid_argument("A configuração PrioridadeBaixaAutomatico (ZMALVERO_PRIORIDADE_BAIXA ou "
                                    "zmalvero.conf) não é válida: use 1 (baixar a prioridade) ou 0.");
    return v == QLatin1String("1");
}

QString ArquivoAutoridadesTLS() { return ler(ChaveAutoridadesTLS).trimmed(); }

QString HostSemVerificacaoTLS() { return ler(ChaveHostSemVerificacaoTLS).trimmed(); }

QStringList HostsSemTLS() { return lista(ChaveHostsSemTLS); }

// Matches a whole list entry, ignoring case and outer blanks; there are no wildcards or subdomain
// matches. A blank host is never allowed, because lista drops empty items.
bool HostSemTLSPermitido(const QString &_AHost)
{
    return !_AHost.isEmpty() && HostsSemTLS().contains(_AHost.trimmed(), Qt::CaseInsensitive);
}

namespace {

// Shared check for whole numbers, with both limits included. Text that is not a number, or does
// not fit in 64 bits, leaves ok false and throws with the key, its variable and the accepted
// range.
qint64 numero(const char *_AChave, qint64 _AMinimo, qint64 _AMaximo)
{
    const TzDefinicao &d = definicao(_AChave);
    bool ok = false;
    const qint64 n = ler(_AChave).trimmed().toLongLong(&ok);
    if (!ok || n < _AMinimo || n > _AMaximo)
        throw std::invalid_argument(QStringLiteral("A configuração %1 (%2 ou zmalvero.conf) não é válida: use um "
                                                   "número de %3 a %4.")
                                        .arg(QLatin1String(d.Chave), QLatin1String(d.Ambiente))
                                        .arg(_AMinimo)
                                        .arg(_AMaximo)
                                        .toStdString());
    return n;
}

} // namespace

// The upper limit of 86400 makes the cast to int lossless; the next two functions rely on their
// limits in the same way.
int TempoLimiteRede() { return int(numero(ChaveTempoLimiteRede, 1, 86400)); }

int TentativasEnvio() { return int(numero(ChaveTentativasEnvio, 1, 100)); }

int EsperaTentativasEnvio() { return int(numero(ChaveEsperaTentativas, 0, 3600)); }

// The cast comes before the shift because 1 << 40 does not fit in an int.
qint64 LimiteEnvioKBs() { return numero(ChaveLimiteEnvio, 0, qint64(1) << 40); }

// 5 MiB to 5 GiB is the range S3 itself accepts for the parts of a multipart upload, apart from
// the last one, which may be smaller.
qint64 ParteEnvioS3MiB() { return numero(ChaveParteS3, 5, 5120); }

QString ModoImutavelS3()
{
    // Converted to upper case before the test, so "governance" is accepted and callers receive one
    // of two exact spellings.
    const QString v = ler(ChaveModoImutavelS3).trimmed().toUpper();
    if (v != QLatin1String("COMPLIANCE") && v != QLatin1String("GOVERNANCE"))
        throw std::invalid_argument("A configuração ModoImutavelS3 (ZMALVERO_MODO_IMUTAVEL_S3 ou zmalvero.conf) não é "
                                    "válida: use COMPLIANCE ou GOVERNANCE.");
    return v;
}

QString ArquivoHostsConhecidos() { return ler(ChaveHostsConhecidos).trimmed(); }

QString ArquivoChaveSSH() { return ler(ChaveChaveSSH).trimmed(); }

// Read straight from the environment and with no row in definicoes, so TextoModelo does not list
// it.
QString SenhaChaveSSH() { return qEnvironmentVariable(AmbienteSenhaChaveSSH); }

// The five keys tested first go through their typed functions, so the result is the effective
// value and may throw: ThreadsZip set to 0 returns the processor count, and the cipher key comes
// back in upper case without blanks.
QString Valor(const QString &_AChave)
{
    const QString k = _AChave.toLower();
    if (k == QString::fromLatin1(ChaveCifra).toLower())
        return QString::fromLatin1(ChaveCifraCampos().toHex().toUpper());
    if (k == QString::fromLatin1(ChaveGruposInternos).toLower())
        return GruposTrabalhoInternos().join(QLatin1Char(';'));
    if (k == QString::fromLatin1(ChaveThreadsZip).toLower())
        return QString::number(ThreadsZip());
    if (k == QString::fromLatin1(ChaveMemoria7Zip).toLower())
        return QString::number(Memoria7Zip());
    if (k == QString::fromLatin1(ChavePrioridadeBaixa).toLower())
        return PrioridadeBaixaAutomatico() ? QStringLiteral("1") : QStringLiteral("0");
    for (const TzDefinicao &d : definicoes)
        if (k == QString::fromLatin1(d.Chave).toLower())
            return ler(d.Chave);
    // Reached just for keys outside the table: returns what the file has, or empty text. The lock
    // is taken this late because ler locks trava itself and a QMutex is not recursive; holding it
    // earlier would deadlock.
    QMutexLocker l(&trava);
    carregar();
    return doArquivo.value(k);
}

// Just clears the flag; the next lookup that reaches the file empties the map and reads it again,
// following CaminhoArquivo as it is at that moment.
void Recarregar()
{
    QMutexLocker l(&trava);
    carregado = false;
}

} // namespace zConfiguracoes
