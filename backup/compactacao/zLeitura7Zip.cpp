/*
 * Reads a .7z by running the 7-Zip program and parsing its text. LerConteudo7Zip lists the
 * archive, turns password complaints and failing statuses into EzArquivoIlegivel, and hands the
 * text to ConteudoDaListagem7Zip, which collects the pairs of each block for EntradaDoBloco to
 * turn into an entry. When encrypted files turn up, a second run tests the smallest. Both runs go
 * through Rodar7Zip, which also records whether a password prompt appeared.
 */
#include "backup/compactacao/zLeitura7Zip.h"

#include "backup/compactacao/zLog7Zip.h"
#include "shared/zUtilProcesso.h"
#include "shared/zUtilTexto.h"

#include <QDateTime>
#include <QFile>
#include <QHash>

#include <algorithm>
#include <sys/stat.h>

namespace {

// "drwxr-xr-x" em bits de permissão (com setuid, setgid e sticky).
unsigned ModoDoTexto(const QString &_ATexto)
{
    // One character for the type and nine for the permissions; another length, such as the empty
    // text of an entry without the Unix part, gives 0.
    if (_ATexto.size() != 10)
        return 0;
    unsigned m = 0;
    for (int i = 0; i < 9; ++i) {
        const QChar c = _ATexto.at(1 + i);
        // Capital S and T mean a special bit without execute permission, so they add nothing here,
        // while lowercase s and t count as execute. In "-rwsr-xr-x" the s at i = 2 sets 0100, and
        // especial(3) then adds S_ISUID, giving 04755.
        if (c != QLatin1Char('-') && c != QLatin1Char('S') && c != QLatin1Char('T'))
            m |= 1u << (8 - i);
    }
    const auto especial = [&](int _APos, unsigned _ABit) {
        const QChar c = _ATexto.at(_APos);
        if (c == QLatin1Char('s') || c == QLatin1Char('S') || c == QLatin1Char('t') || c == QLatin1Char('T'))
            m |= _ABit;
    };
    especial(3, S_ISUID);
    especial(6, S_ISGID);
    especial(9, S_ISVTX);
    return m;
}

TzEntradaArquivo EntradaDoBloco(const QHash<QString, QString> &_ACampos)
{
    TzEntradaArquivo e;
    e.Nome = QFile::encodeName(_ACampos.value(QStringLiteral("Path")));
    e.Tamanho = _ACampos.value(QStringLiteral("Size")).toLongLong();
    e.Cifrada = _ACampos.value(QStringLiteral("Encrypted")) == QLatin1String("+");
    // "A -rw-r--r--", "D drwxr-xr-x", "A lrwxrwxrwx"; às vezes sem a parte do Unix.
    const QString atributos = _ACampos.value(QStringLiteral("Attributes"));
    // Empty when the Unix part is absent: Modo is then 0, and the leading D still marks a folder.
    const QString unix = atributos.section(QLatin1Char(' '), 1, 1);
    e.Modo = ModoDoTexto(unix);
    if (unix.startsWith(QLatin1Char('l')))
        e.Tipo = TzTipoEntrada::Atalho;
    else if (unix.startsWith(QLatin1Char('d')) || atributos.startsWith(QLatin1Char('D')))
        e.Tipo = TzTipoEntrada::Pasta;
    // The first 19 characters reach down to the seconds, so a fraction is cut off before parsing;
    // a missing or malformed date becomes -1.
    const QDateTime hora = QDateTime::fromString(_ACampos.value(QStringLiteral("Modified")).left(19),
                                                 QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    e.HoraUnix = hora.isValid() ? hora.toSecsSinceEpoch() : -1;
    return e;
}

struct TzSaida
{
    int Status = 0;
    QString Texto;
    bool PediuSenha = false; // o 7-Zip quis ler uma senha
};

TzSaida Rodar7Zip(const TzSeteZip &_AArquivo, const QStringList &_AArgumentos)
{
    TzSaida s;
    TzOpcoesProcesso opcoes;
    opcoes.entrada = EntradaSenha7Zip(_AArquivo.Senha);
    s.Status = ExecutarProgramaSaida(
        _AArquivo.Programa, QStringList{_AArquivo.Programa} + _AArgumentos,
        [&s](const QString &_ALinha, bool &) {
            const auto l = LinhaSemPedidoSenha7Zip(_ALinha);
            // A dropped line and a shortened one both differ from the raw line, which reveals the
            // prompt; once raised, the flag stays up.
            s.PediuSenha = s.PediuSenha || l != _ALinha;
            if (l)
                s.Texto += *l + QLatin1Char('\n');
        },
        opcoes);
    return s;
}

} // namespace

bool SaidaDeSenhaErrada7Zip(const QString &_ASaida)
{
    return _ASaida.contains(QLatin1String("Wrong password"), Qt::CaseInsensitive)
           || _ASaida.contains(QLatin1String("Cannot open encrypted archive"), Qt::CaseInsensitive);
}

QString ErrosDaSaida7Zip(const QString &_ASaida)
{
    QStringList erros;
    for (const QString &l : LinhasDoTexto(_ASaida))
        if (l.contains(QLatin1String("ERROR"), Qt::CaseInsensitive))
            erros << AparaBrancos(l);
    return erros.join(QStringLiteral("; "));
}

TzConteudoArquivo ConteudoDaListagem7Zip(const QString &_ASaida)
{
    TzConteudoArquivo c;
    c.Formato = TzFormatoArquivo::SeteZip;
    QHash<QString, QString> campos;
    // A block without Path yields no entry, and clearing keeps its keys out of the next block.
    const auto fechar = [&] {
        if (campos.contains(QStringLiteral("Path")))
            c.Entradas << EntradaDoBloco(campos);
        campos.clear();
    };
    for (const QString &linha : _ASaida.split(QLatin1Char('\n'))) {
        const QString l = linha.endsWith(QLatin1Char('\r')) ? linha.chopped(1) : linha;
        if (l.isEmpty()) {
            fechar();
            continue;
        }
        // Splitting at the first " = " leaves later ones in the value: "Path = a = b" gives the
        // key Path and the value "a = b".
        const qsizetype igual = l.indexOf(QStringLiteral(" = "));
        if (igual > 0)
            campos.insert(l.left(igual), l.mid(igual + 3));
        else if (l.endsWith(QStringLiteral(" =")))
            campos.insert(l.chopped(2), QString());
    }
    // Closes a last block that has no blank line after it.
    fechar();
    return c;
}

TzConteudoArquivo LerConteudo7Zip(const TzSeteZip &_AArquivo)
{
    const TzSaida lista = Rodar7Zip(_AArquivo, {QStringLiteral("l"), QStringLiteral("-slt"), QStringLiteral("-ba"),
                                                QStringLiteral("--"), _AArquivo.Arquivo});
    // Sem senha na entrada, o 7-Zip que pede uma para abrir o cabeçalho para ("Break signaled").
    if (SaidaDeSenhaErrada7Zip(lista.Texto) || (lista.Status != 0 && lista.PediuSenha))
        throw EzArquivoIlegivel(_AArquivo.Senha.isEmpty()
                                    ? QStringLiteral("O compactado pede senha: ") + _AArquivo.Arquivo
                                    : QStringLiteral("Senha errada: ") + _AArquivo.Arquivo,
                                true);
    // Tested after the password cases, since those can also end with a nonzero status and must
    // reach the caller marked as password errors.
    if (lista.Status != 0)
        throw EzArquivoIlegivel(QStringLiteral("Não é um 7z que se leia: ") + _AArquivo.Arquivo + QStringLiteral(" (")
                                + ErrosDaSaida7Zip(lista.Texto) + QLatin1Char(')'));
    TzConteudoArquivo c = ConteudoDaListagem7Zip(lista.Texto);
    // Cabeçalho aberto, dados cifrados: a senha se prova no menor arquivo cifrado.
    const TzEntradaArquivo *menor = nullptr;
    // The smallest file means the least data to decrypt. menor points into c.Entradas, so the list
    // must not change before the test run.
    for (const TzEntradaArquivo &e : c.Entradas)
        if (e.Cifrada && e.Tipo == TzTipoEntrada::Arquivo && (!menor || e.Tamanho < menor->Tamanho))
            menor = &e;
    if (!menor)
        return c;
    if (_AArquivo.Senha.isEmpty())
        throw EzArquivoIlegivel(QStringLiteral("O compactado pede senha: ") + _AArquivo.Arquivo, true);
    // -spd turns off wildcard matching, so a name with * or ? is taken literally, and -- keeps a
    // leading dash from being read as a switch.
    const TzSaida teste = Rodar7Zip(_AArquivo, {QStringLiteral("t"), QStringLiteral("-spd"), QStringLiteral("--"),
                                                _AArquivo.Arquivo, QFile::decodeName(menor->Nome)});
    if (teste.Status != 0 && SaidaDeSenhaErrada7Zip(teste.Texto))
        throw EzArquivoIlegivel(QStringLiteral("Senha errada: ") + _AArquivo.Arquivo, true);
    return c;
}
