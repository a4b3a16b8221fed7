/*
 * Tests a code point against sets of frequent characters, chosen by writing, after a punctuation
 * check common to all writings. The sets are built from the literals on first use and then kept
 * for the life of the program. The traditional set has no literal of its own: it is derived from
 * the simplified one through ChineseScriptConversion.
 */
#include "subtitles/text/CommonCJKCharacters.h"

#include "subtitles/text/ChineseScriptConversion.h"

#include <QSet>
#include <QString>

namespace {

// The most frequent Simplified Chinese characters, roughly in order of use.
constexpr char16_t kFrequentHanzi[] =
    u"的一是不了在人有我他这个们中来上大为和国地到以说时要就出会可也你对生能而子那得于着下自之年过发后作里用道"
    u"行所然家种事成方多经么去法学如都同现当没动面起看定天分还进好小部其些主样理心她本前开但因只从想实日军者意"
    u"无力它与长把机十民第公此已工使情明性知全三又关点正业外将两高间由问很最重并物手应战向头文体政美相见被利什"
    u"二等产或新己制身果加西斯月话合回特代内信表化老给世位次度门任常先海通教儿原东声提立及比员解水名真论处走义"
    u"各入几口认条平系气题活尔更别打女变四神总何电数安少报才结反受目太量再感建务做接必场件计管期市直德资命山金"
    u"指克许统区保至队形社便空决治展马科司五基眼书非则听白却界达光放强即像难且权思王象完设式色路记南品住告类求"
    u"据程北边死张该交规万取拉格望觉术领共确传师观清今切院让识候带导争运笑飞风步改收根干造言联持组每济车亲极林"
    u"服快办议往元英士证近失转夫令准布始怎呢存未远叫台单影具罗字爱击流备兵连调深商算质团集百需价花党华城石级整"
    u"府离况亚请技际约示复病息究线似官火断精满支视消越器容照须九增研写称企八功吗包片史委乎查轻易早曾除农找装广"
    u"显吧阿李标谈吃图念六引历首医局突专费号尽另周较注语仅考落青随选列武红响虽推势参希古众构房半节土投某案黑维"
    u"革划敢微黄怕差福舞兴坐男吉喜欢哥姐妹妈爸朋友孩谁啊哦嗯呀吧呐喂哪那些这些今天明天昨晚早上午饭睡觉回家工作"
    u"钱买卖东西等待帮忙对不起谢谢没关系再见欢迎请问名字知道喜欢认识时间地方事情问题办法意思可能应该需要准备开始"
    u"结束离开留下告诉觉得希望相信忘记记得担心害怕生气高兴快乐幸福痛苦孤单漂亮帅气聪明可爱厉害简单容易困难危险"
    u"安全健康医生护士老师学生警察律师记者司机演员歌手画家作家先生太太小姐阿姨叔叔爷爷奶奶儿子女儿孩子丈夫妻子"
    u"爱情婚礼生日节日周末假期旅游电影音乐游戏比赛运动跑步游泳吃饭喝水喝酒咖啡茶饭菜肉鱼鸡蛋米面包水果苹果香蕉"
    u"城市国家世界社会公司学校医院银行商店饭店酒店车站机场火车飞机汽车地铁公交马路房子房间门口窗户桌子椅子床"
    u"白天晚上夜里春夏秋冬今年去年明年星期小时分钟秒钟刚才马上已经正在一直总是从来永远突然终于其实当然也许大概"
    u"还是或者而且但是所以因为如果虽然即使无论只要只有除非于是然后最后首先接着总之比如例如特别非常十分真的好像"
    u"怎么为什么什么谁哪里哪儿几多少怎样如何吗呢吧啦嘛呗哈嘿喔噢唉哎咦哼嗨嘛咱俺您它们她们他们我们你们咱们自己"
    u"头发眼睛鼻子嘴巴耳朵脸手脚腿心脏身体衣服裤子鞋帽子颜色红黄蓝绿黑白灰紫粉声音照片信息消息电话手机电脑网络"
    u"快慢远近冷热新旧长短高低胖瘦轻重早晚多少大小好坏对错真假美丑干净脏乱忙闲累困饿渴疼痛病死活睡醒哭笑唱跳"
    u"读写听说看想要会能敢肯该得过完成功失败胜输赢争吵打架杀救逃追抓找送拿放带穿戴洗刷扫擦洗澡换搬住租借还";

// The Korean syllables that make up most running text.
constexpr char16_t kFrequentHangul[] =
    u"이다의는에을를하고가지한서로기리사자도으대어아수나시정들인해전일상게있적보부주라성만것장국우구제여위원동무"
    u"용면생안내회경소업신연과그방요치중실조문비계화러거오세학미개야발교없되했관분간모물마공입선결식행말당유표집"
    u"산저된합진통재차법데금였니습까네죠왜뭐좋싶같알몰겠요요래랑면서게요에서께께서너나우리저희그녀그들누구어디언"
    u"제무엇어떻게왜얼마몇정말진짜아니네예응괜찮감사합니다미안죄송안녕하세요잘가요오늘내일어제지금다시같이빨리"
    u"천천히많이조금너무아주매우항상가끔벌써아직곧먼저나중에처음마지막사람친구가족엄마아빠형누나언니오빠동생아"
    u"들딸남편아내선생님학생의사경찰사랑마음생각시간사람일집밥물돈차길손눈입얼굴머리몸옷신발방문창문책상의자";

// Kana and the ideographic punctuation of Japanese text, besides Han.
bool isKana(char32_t c)
{
    return (c >= 0x3041 && c <= 0x309F) || (c >= 0x30A0 && c <= 0x30FF);
}

// "，。、！？：；“”‘’（）《》「」『』【】…—～·" and their full-width kin.
bool isCJKPunctuation(char32_t c)
{
    if (c >= 0x3000 && c <= 0x303F)
        return true;
    // This range holds the full-width forms of printable ASCII, so full-width letters and digits
    // count here as well as marks.
    if (c >= 0xFF01 && c <= 0xFF5E)
        return true;
    switch (c) {
    case 0x2018: case 0x2019: case 0x201C: case 0x201D: case 0x2026: case 0x2014: case 0x00B7: case 0x30FB:
        return true;
    default:
        return false;
    }
}

// Repeated characters in the literals collapse here, so a list may name a character twice without
// effect.
QSet<char32_t> setOf(QStringView text)
{
    QSet<char32_t> set;
    for (const char32_t c : text.toUcs4())
        set.insert(c);
    return set;
}

const QSet<char32_t> &simplifiedHanzi()
{
    // A function-local static is initialised once even when several threads arrive together, and
    // is only read afterwards.
    static const QSet<char32_t> set = setOf(QStringView(kFrequentHanzi));
    return set;
}

// The same characters in their traditional forms (most are one and the same).
const QSet<char32_t> &traditionalHanzi()
{
    static const QSet<char32_t> set = [] {
        const QString simplified = QString::fromUtf16(kFrequentHanzi);
        // Converts the whole list in one call; 国, for example, becomes 國. If the transform is
        // unavailable, the simplified characters stand in, so the set is never empty.
        const std::optional<QString> traditional =
            ChineseScriptConversion::convert(simplified, ChineseScriptConversion::Direction::toTraditional);
        return setOf(traditional.value_or(simplified));
    }();
    return set;
}

const QSet<char32_t> &hangul()
{
    static const QSet<char32_t> set = setOf(QStringView(kFrequentHangul));
    return set;
}

} // namespace

namespace CommonCJKCharacters {

bool isCommon(char32_t codePoint, Writing writing)
{
    // Comes before the switch so that punctuation is accepted whatever the writing. ASCII is in
    // neither this check nor the sets, so plain Latin letters, digits and spaces are not common in
    // any writing.
    if (isCJKPunctuation(codePoint))
        return true;
    switch (writing) {
    case Writing::simplifiedChinese:
        return simplifiedHanzi().contains(codePoint);
    case Writing::traditionalChinese:
        return traditionalHanzi().contains(codePoint);
    case Writing::japanese:
        // Japanese shares some forms with each Chinese script, such as 国 with the simplified and 時
        // with the traditional, so both sets are consulted.
        return isKana(codePoint) || simplifiedHanzi().contains(codePoint) || traditionalHanzi().contains(codePoint);
    case Writing::korean:
        // Han characters are not looked up for Korean, so hanja count as uncommon.
        return hangul().contains(codePoint);
    }
    return false;
}

} // namespace CommonCJKCharacters
