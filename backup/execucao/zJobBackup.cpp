#include "backup/execucao/zJobBackup.h"

#include "backup/execucao/zLinhaFirebirdAntiga.h"
#include "platform/zArquivoSeguro.h"
#include "shared/zExcecao.h"
#include "shared/zIniArquivo.h"
#include "shared/zUtilCripto.h"
#include "shared/zUtilTexto.h"
#include "shared/zValorIni.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {

namespace c = zChavesJob;

// Quantas páginas a janela tem: um índice fora delas não muda a página.
constexpr int PaginasEnvio = 2;

bool EhSecaoBase(const QString &_ASecao) { return _ASecao.startsWith(c::PrefixoBase, Qt::CaseInsensitive); }

// Nome de componente: letra ou "_" e depois letras, dígitos ou "_".
bool NomeSecaoValido(const QString &_ANome)
{
    static const QRegularExpression valido(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return valido.match(_ANome).hasMatch();
}

// Uma seção lida chave a chave: a ausente deixa o campo como está (o padrão).
class TzLeitorSecao
{
public:
    TzLeitorSecao(const TzIniArquivo &_AIni, const QString &_ASecao) : FIni(_AIni), FSecao(_ASecao) {}

    void Texto(const QString &_AChave, QString &_ACampo) const
    {
        if (Existe(_AChave))
            _ACampo = DecodificarQuebras(Valor(_AChave));
    }
    void Memo(const QString &_AChave, QString &_ACampo) const
    {
        if (Existe(_AChave))
            _ACampo = QuebrasLf(DecodificarQuebras(Valor(_AChave)));
    }
    void Senha(const QString &_AChave, QString &_ACampo) const
    {
        if (Existe(_AChave))
            _ACampo = Descriptografar(DecodificarQuebras(Valor(_AChave)));
    }
    void Marca(const QString &_AChave, bool &_ACampo) const
    {
        if (const auto i = Inteiro(_AChave))
            _ACampo = *i != 0;
    }
    void Pagina(const QString &_AChave, int &_ACampo) const
    {
        if (const auto i = Inteiro(_AChave); i && *i >= 0 && *i < PaginasEnvio)
            _ACampo = *i;
    }
    bool Existe(const QString &_AChave) const { return FIni.ExisteChave(FSecao, _AChave); }
    QString Valor(const QString &_AChave) const { return FIni.Ler(FSecao, _AChave); }

private:
    std::optional<int> Inteiro(const QString &_AChave) const
    {
        return Existe(_AChave) ? LerInteiro(Valor(_AChave)) : std::nullopt;
    }

    const TzIniArquivo &FIni;
    const QString &FSecao;
};

void LerPrincipal(const TzIniArquivo &_AIni, TzJobBackup &_AJob)
{
    const TzLeitorSecao l(_AIni, c::Secao);
    l.Memo(c::LinhasComando, _AJob.LinhasComando);
    l.Memo(c::Origens, _AJob.Origens);
    l.Memo(c::Exclusoes, _AJob.Exclusoes);
    l.Memo(c::Destinos, _AJob.Destinos);
    l.Texto(c::Mascara, _AJob.Mascara);
    l.Marca(c::ApagarPrimeiroDestino, _AJob.ApagarPrimeiroDestino);
    l.Senha(c::SenhaZip, _AJob.SenhaZip);
    l.Marca(c::Hibernar, _AJob.Hibernar);
    l.Marca(c::Usar7Zip, _AJob.Usar7Zip);
    l.Pagina(c::PaginaEnvio, _AJob.PaginaEnvio);
    l.Marca(c::CopiarServidor, _AJob.CopiarServidor);
    l.Senha(c::SenhaServidor, _AJob.SenhaServidor);
    l.Texto(c::UsuarioServidor, _AJob.UsuarioServidor);
    l.Texto(c::HostServidor, _AJob.HostServidor);
    l.Texto(c::PastaServidor, _AJob.PastaServidor);
    l.Marca(c::ModoPassivo, _AJob.ModoPassivo);
    l.Marca(c::EnviarEmail, _AJob.EnviarEmail);
    l.Senha(c::SenhaEmail, _AJob.SenhaEmail);
    l.Texto(c::UsuarioEmail, _AJob.UsuarioEmail);
    l.Texto(c::HostEmail, _AJob.HostEmail);
    l.Texto(c::Emails, _AJob.Emails);
    l.Texto(c::DividirAnexo, _AJob.DividirAnexo);
    l.Marca(c::AvisarFalha, _AJob.AvisarFalha);
    l.Marca(c::Restore, _AJob.Restore);
    l.Texto(c::ManterDias, _AJob.ManterDias);
    // Um job de antes da verificação segue como era.
    _AJob.Verificar = l.Existe(c::Verificar);
    l.Marca(c::Verificar, _AJob.Verificar);
    // Só o texto decide (um job escrito à mão só com ele também); os itens e o índice não.
    _AJob.Protocolo = ProtocoloDoTexto(l.Valor(c::Protocolo));
    l.Texto(c::UrlMonitoramento, _AJob.UrlMonitoramento);
    l.Texto(c::Regiao, _AJob.Regiao);
    l.Marca(c::S3Caminho, _AJob.S3Caminho);
    l.Texto(c::ImutavelDias, _AJob.ImutavelDias);
}

TzBaseJob LerBase(const TzIniArquivo &_AIni, const QString &_ASecao)
{
    const TzLeitorSecao l(_AIni, _ASecao);
    TzBaseJob b;
    l.Texto(c::BaseServidor, b.Servidor);
    l.Texto(c::BasePorta, b.Porta);
    l.Texto(c::BaseArquivo, b.Base);
    l.Texto(c::BaseUsuario, b.Usuario);
    l.Senha(c::BaseSenha, b.Senha);
    return b;
}

QList<TzBaseJob> BasesAntigas(const QString &_AValor)
{
    QList<TzBaseJob> r;
    for (const QString &linha : LinhasDoTexto(DecodificarQuebras(_AValor))) {
        const TzLinhaFirebirdAntiga l = LerLinhaFirebirdAntiga(linha);
        TzBaseJob b;
        b.Servidor = l.Servidor;
        b.Porta = l.Porta;
        b.Base = l.Base;
        if (l.Usuario)
            b.Usuario = *l.Usuario;
        if (l.Senha)
            b.Senha = *l.Senha;
        r << b;
    }
    return r;
}

// Uma seção gravada chave a chave: a que já existe fica no lugar, a nova vai ao fim.
class TzGravadorSecao
{
public:
    TzGravadorSecao(TzIniArquivo &_AIni, const QString &_ASecao) : FIni(_AIni), FSecao(_ASecao) {}

    void Texto(const QString &_AChave, const QString &_AValor) { FIni.Gravar(FSecao, _AChave, Codificado(_AValor)); }
    void Senha(const QString &_AChave, const QString &_AValor)
    {
        FIni.Gravar(FSecao, _AChave, Criptografar(Codificado(_AValor)));
    }
    void Marca(const QString &_AChave, bool _AValor) { FIni.Gravar(FSecao, _AChave, Marcado(_AValor)); }
    // No fim da seção, também quando já existia em outro lugar.
    void NoFim(const QString &_AChave, const QString &_AValorGravado)
    {
        FIni.ApagarChave(FSecao, _AChave);
        FIni.Gravar(FSecao, _AChave, _AValorGravado);
    }
    // No fim, só quando _AGravar ou o job já a tinha: um job sem ela fica com os mesmos bytes.
    void NoFimSe(bool _AGravar, const QString &_AChave, const QString &_AValorGravado)
    {
        const bool tinha = FIni.ExisteChave(FSecao, _AChave);
        FIni.ApagarChave(FSecao, _AChave);
        if (tinha || _AGravar)
            FIni.Gravar(FSecao, _AChave, _AValorGravado);
    }
    static QString Codificado(const QString &_AValor) { return CodificarQuebras(QuebrasCrLf(_AValor)); }
    static QString Marcado(bool _AValor) { return _AValor ? QStringLiteral("1") : QStringLiteral("0"); }

private:
    TzIniArquivo &FIni;
    const QString &FSecao;
};

void GravarPrincipal(const TzJobBackup &_AJob, TzIniArquivo &_AIni)
{
    using G = TzGravadorSecao;
    G g(_AIni, c::Secao);
    g.Texto(c::LinhasComando, _AJob.LinhasComando);
    g.Texto(c::Origens, _AJob.Origens);
    g.Texto(c::Exclusoes, _AJob.Exclusoes);
    g.Texto(c::Destinos, _AJob.Destinos);
    g.Texto(c::Mascara, _AJob.Mascara);
    g.Marca(c::ApagarPrimeiroDestino, _AJob.ApagarPrimeiroDestino);
    g.Senha(c::SenhaZip, _AJob.SenhaZip);
    g.Marca(c::Hibernar, _AJob.Hibernar);
    g.Marca(c::Usar7Zip, _AJob.Usar7Zip);
    g.Texto(c::PaginaEnvio, QString::number(_AJob.PaginaEnvio));
    g.Marca(c::CopiarServidor, _AJob.CopiarServidor);
    g.Senha(c::SenhaServidor, _AJob.SenhaServidor);
    g.Texto(c::UsuarioServidor, _AJob.UsuarioServidor);
    g.Texto(c::HostServidor, _AJob.HostServidor);
    g.Texto(c::PastaServidor, _AJob.PastaServidor);
    g.Marca(c::ModoPassivo, _AJob.ModoPassivo);
    g.Marca(c::EnviarEmail, _AJob.EnviarEmail);
    g.Senha(c::SenhaEmail, _AJob.SenhaEmail);
    g.Texto(c::UsuarioEmail, _AJob.UsuarioEmail);
    g.Texto(c::HostEmail, _AJob.HostEmail);
    g.Texto(c::Emails, _AJob.Emails);
    g.Texto(c::DividirAnexo, _AJob.DividirAnexo);
    g.Marca(c::AvisarFalha, _AJob.AvisarFalha);
    g.Marca(c::Restore, _AJob.Restore);
    _AIni.ApagarChave(c::Secao, c::FirebirdAntigo);

    // Chaves novas: depois das que os jobs já tinham, na ordem em que entraram.
    const bool s3 = _AJob.Protocolo == TzProtocoloEnvio::S3;
    const int protocolo = static_cast<int>(_AJob.Protocolo);
    g.NoFim(c::ManterDias, G::Codificado(_AJob.ManterDias));
    g.NoFim(c::Verificar, G::Marcado(_AJob.Verificar));
    // Os itens só ganham o S3 num job que o usa: os de FTP e SFTP ficam com os mesmos bytes.
    g.NoFim(c::ProtocoloItens, CodificarQuebras(TextosProtocolos().mid(0, s3 ? 3 : 2).join(QStringLiteral("\r\n"))));
    g.NoFim(c::ProtocoloIndice, QString::number(protocolo));
    g.NoFim(c::Protocolo, TextosProtocolos().value(protocolo));
    g.NoFimSe(!_AJob.UrlMonitoramento.isEmpty(), c::UrlMonitoramento, G::Codificado(_AJob.UrlMonitoramento));
    g.NoFimSe(s3, c::Regiao, G::Codificado(_AJob.Regiao));
    g.NoFimSe(s3, c::S3Caminho, G::Marcado(_AJob.S3Caminho));
    g.NoFimSe(s3, c::ImutavelDias, G::Codificado(_AJob.ImutavelDias));
}

void GravarBase(const TzBaseJob &_ABase, TzIniArquivo &_AIni, const QString &_ASecao)
{
    TzGravadorSecao g(_AIni, _ASecao);
    g.Texto(c::BaseServidor, _ABase.Servidor);
    g.Texto(c::BasePorta, _ABase.Porta);
    g.Texto(c::BaseArquivo, _ABase.Base);
    g.Texto(c::BaseUsuario, _ABase.Usuario);
    g.Senha(c::BaseSenha, _ABase.Senha);
}

} // namespace

TzLeituraJob LerJobDetalhado(const TzIniArquivo &_AIni)
{
    TzLeituraJob r;
    TzJobBackup &job = r.Job;
    // Sem a seção (um arquivo novo, de outro programa ou que não se lê): os padrões, com uma base.
    if (!_AIni.ExisteSecao(c::Secao)) {
        job.Bases = {TzBaseJob()};
        return r;
    }
    try {
        LerPrincipal(_AIni, job);
    } catch (const EzErro &) {
        // Um valor que não se lê conta como o arquivo ilegível.
        job = TzJobBackup();
        job.Bases = {TzBaseJob()};
        return r;
    }
    for (const QString &s : _AIni.Secoes()) {
        if (!EhSecaoBase(s))
            continue;
        if (!NomeSecaoValido(s)) {
            r.SecaoInvalida = s;
            return r;
        }
        job.Bases << LerBase(_AIni, s);
    }
    const QList<TzBaseJob> antigas = BasesAntigas(_AIni.Ler(c::Secao, c::FirebirdAntigo));
    job.Bases << antigas;
    r.Convertido = !antigas.isEmpty();
    return r;
}

void ExigirLeituraCompleta(const TzLeituraJob &_ALeitura)
{
    if (!_ALeitura.SecaoInvalida.isEmpty())
        throw EzErro(QStringLiteral("\"%1\" não é um nome de componente válido.").arg(_ALeitura.SecaoInvalida));
}

TzJobBackup LerJob(const TzIniArquivo &_AIni)
{
    TzLeituraJob l = LerJobDetalhado(_AIni);
    ExigirLeituraCompleta(l);
    return std::move(l.Job);
}

void GravarJob(const TzJobBackup &_AJob, TzIniArquivo &_AIni)
{
    GravarPrincipal(_AJob, _AIni);
    // As bases sempre no fim do arquivo, numeradas de novo: uma tirada do meio não deixa buraco.
    for (const QString &s : _AIni.Secoes())
        if (EhSecaoBase(s))
            _AIni.ApagarSecao(s);
    for (qsizetype i = 0; i < _AJob.Bases.size(); ++i)
        GravarBase(_AJob.Bases[i], _AIni, c::PrefixoBase + QString::number(i));
}

void GravarJob(const TzJobBackup &_AJob, const QString &_AArquivo)
{
    TzIniArquivo ini(_AArquivo);
    GravarJob(_AJob, ini);
    // Um job novo é só do dono: as senhas vão cifradas com uma chave que qualquer instalação
    // tem. Um que já existe guarda as suas permissões.
    if (QFileInfo::exists(_AArquivo))
        ini.Salvar();
    else
        zArquivoSeguro::GravarNovo(_AArquivo, ini.Bytes());
}
