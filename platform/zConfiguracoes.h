#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <span>

// Configurações da instalação que não podem ficar fixas no código.
// Ordem: variável de ambiente, depois o arquivo "zmalvero.conf" da pasta do programa,
// depois o padrão. O arquivo tem linhas "Chave=valor"; "#" e ";" começam comentários.
namespace zConfiguracoes {

// Nomes das chaves no arquivo e das variáveis de ambiente.
inline constexpr const char *ChaveSenhaPadrao = "SenhaAdministradorPadrao";
inline constexpr const char *AmbienteSenhaPadrao = "ZMALVERO_SENHA_PADRAO";
inline constexpr const char *ChaveCifra = "ChaveCifra"; // hexadecimal
inline constexpr const char *AmbienteCifra = "ZMALVERO_CHAVE_CIFRA";
inline constexpr const char *ChaveGruposInternos = "GruposTrabalhoInternos"; // separados por ";"
inline constexpr const char *AmbienteGruposInternos = "ZMALVERO_GRUPOS_INTERNOS";
inline constexpr const char *ChaveGrupoArquivos = "GrupoArquivos"; // grupo que lê os compactados
inline constexpr const char *AmbienteGrupoArquivos = "ZMALVERO_GRUPO_ARQUIVOS";
inline constexpr const char *ChaveThreadsZip = "ThreadsZip"; // 0: um por processador disponível
inline constexpr const char *AmbienteThreadsZip = "ZMALVERO_THREADS_ZIP";
inline constexpr const char *ChaveMemoria7Zip = "Memoria7Zip"; // MiB; 0: um quarto da memória
inline constexpr const char *AmbienteMemoria7Zip = "ZMALVERO_MEMORIA_7ZIP";
inline constexpr const char *ChavePrioridadeBaixa = "PrioridadeBaixaAutomatico"; // 1 ou 0
inline constexpr const char *AmbientePrioridadeBaixa = "ZMALVERO_PRIORIDADE_BAIXA";
inline constexpr const char *ChaveAutoridadesTLS = "ArquivoAutoridadesTLS"; // PEM, além das do sistema
inline constexpr const char *AmbienteAutoridadesTLS = "ZMALVERO_TLS_AUTORIDADES";
inline constexpr const char *ChaveHostSemVerificacaoTLS = "HostSemVerificacaoTLS";
inline constexpr const char *AmbienteHostSemVerificacaoTLS = "ZMALVERO_TLS_SEM_VERIFICAR";
inline constexpr const char *ChaveHostsSemTLS = "HostsSemTLS"; // separados por ";"
inline constexpr const char *AmbienteHostsSemTLS = "ZMALVERO_HOSTS_SEM_TLS";
inline constexpr const char *ChaveTempoLimiteRede = "TempoLimiteRede"; // segundos
inline constexpr const char *AmbienteTempoLimiteRede = "ZMALVERO_TEMPO_LIMITE_REDE";
inline constexpr const char *ChaveTentativasEnvio = "TentativasEnvio";
inline constexpr const char *AmbienteTentativasEnvio = "ZMALVERO_TENTATIVAS_ENVIO";
inline constexpr const char *ChaveEsperaTentativas = "EsperaTentativasEnvio"; // segundos
inline constexpr const char *AmbienteEsperaTentativas = "ZMALVERO_ESPERA_TENTATIVAS_ENVIO";
inline constexpr const char *ChaveLimiteEnvio = "LimiteEnvioKBs";
inline constexpr const char *AmbienteLimiteEnvio = "ZMALVERO_LIMITE_ENVIO_KBS";
inline constexpr const char *ChaveHostsConhecidos = "ArquivoHostsConhecidos";
inline constexpr const char *AmbienteHostsConhecidos = "ZMALVERO_HOSTS_CONHECIDOS";
inline constexpr const char *ChaveChaveSSH = "ArquivoChaveSSH";
inline constexpr const char *AmbienteChaveSSH = "ZMALVERO_CHAVE_SSH";
// Só do ambiente: um segredo não fica no arquivo que todos leem.
inline constexpr const char *AmbienteSenhaChaveSSH = "ZMALVERO_SENHA_CHAVE_SSH";
inline constexpr const char *ChaveParteS3 = "ParteEnvioS3MiB";
inline constexpr const char *AmbienteParteS3 = "ZMALVERO_PARTE_S3_MIB";
inline constexpr const char *ChaveModoImutavelS3 = "ModoImutavelS3"; // COMPLIANCE ou GOVERNANCE
inline constexpr const char *AmbienteModoImutavelS3 = "ZMALVERO_MODO_IMUTAVEL_S3";
inline constexpr const char *NomeArquivo = "zmalvero.conf";
inline constexpr const char *AmbienteArquivo = "ZMALVERO_CONF"; // outro arquivo no lugar do da pasta

// Uma configuração: a tabela delas é o único lugar dos padrões (o zmalvero.conf instalado e as
// páginas de manual saem dela).
struct TzDefinicao
{
    const char *Chave;
    const char *Ambiente;
    const char *Padrao;    // nullptr: vazio
    const char *Descricao; // uma frase, em português
};

// Todas as configurações, na ordem em que o arquivo modelo as mostra.
std::span<const TzDefinicao> Definicoes();

// Texto do zmalvero.conf com cada chave comentada no seu padrão.
QString TextoModelo();

// Arquivo de configurações em uso.
QString CaminhoArquivo();

// Senha padrão do administrador (SYSDBA) dos bancos Firebird.
QString SenhaAdministradorPadrao();

// Chave da cifra de campos (bytes). Vazia: a padrão. Texto que não é pares de dígitos
// hexadecimais (brancos à parte): std::invalid_argument, com a mensagem em português.
QByteArray ChaveCifraCampos();

// Grupos de trabalho das redes internas do fabricante (IgnorarBackup).
QStringList GruposTrabalhoInternos();

// Grupo que pode ler os arquivos compactados (modo 0640); vazio: só o dono (0600).
QString GrupoArquivos();
// Threads que comprimem o zip: o valor da configuração, ou uma por processador que o processo
// pode usar quando ela é 0 ou ausente. Valor que não é um número de 0 a 1024: std::invalid_argument.
int ThreadsZip();

// Memória em MiB que o 7-Zip pode usar ao compactar (o -mmemuse dele, que reduz threads e
// dicionário para caber): o valor da configuração, ou um quarto da memória física quando ela é 0
// ou ausente. Valor que não é um número de 0 a 1048576: std::invalid_argument.
int64_t Memoria7Zip();

// Se a execução automática baixa a própria prioridade de CPU e de disco (padrão: sim).
// Valor que não é 0 nem 1: std::invalid_argument.
bool PrioridadeBaixaAutomatico();

// Arquivo PEM com autoridades certificadoras aceitas além das do sistema (vazio: nenhum).
QString ArquivoAutoridadesTLS();

// Host (FTP ou SMTP) cujo certificado não é conferido (vazio: todos são).
QString HostSemVerificacaoTLS();

// Hosts de FTP e SMTP em que uma senha pode ir em texto puro quando o servidor não oferece TLS.
QStringList HostsSemTLS();
bool HostSemTLSPermitido(const QString &_AHost);

// Segundos sem um byte andar (e para conectar) antes de desistir de um servidor, de 1 a 86400.
// Valor que não é número nessa faixa: std::invalid_argument (como os demais números).
int TempoLimiteRede();
// Tentativas de cada envio (1 a 100) e a espera depois da primeira falha (0 a 3600 s; a espera
// cresce: 1x, 2x, 3x...).
int TentativasEnvio();
int EsperaTentativasEnvio();
// Teto de envio em KB/s (0: sem teto).
qint64 LimiteEnvioKBs();

// known_hosts do SFTP (vazio: ~/.ssh/known_hosts), chave privada (vazio: só senha) e a frase
// dela (só do ambiente).
QString ArquivoHostsConhecidos();
QString ArquivoChaveSSH();
QString SenhaChaveSSH();

// Tamanho das partes de um envio S3 em MiB (5 a 5120): um arquivo maior vai em partes.
qint64 ParteEnvioS3MiB();
// Modo do Object Lock dos envios S3 imutáveis: "COMPLIANCE" (ninguém apaga antes da data) ou
// "GOVERNANCE" (quem tem a permissão de contornar apaga). Outro valor: std::invalid_argument.
QString ModoImutavelS3();

// Valor bruto de uma chave (vazio quando ausente), para ferramentas e scripts.
QString Valor(const QString &_AChave);

// Esquece o que foi lido do arquivo (testes trocam o arquivo ou o ambiente).
void Recarregar();

} // namespace zConfiguracoes
