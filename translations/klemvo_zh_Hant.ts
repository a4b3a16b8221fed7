<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_Hant">
<context>
    <name>Klemvo</name>
    <message>
        <source>

仍要按当前参数导出吗？</source>
        <translation>

仍要按目前參數匯出嗎？</translation>
    </message>
    <message>
        <source>

你选的是「地道用词」，但「%1$@」对中文→中文基本原样返回，改写不了用词——真去调它只会花钱拿回原文，所以这里退回了字形转换。想要「文件」→「檔案」这种用词本地化，请把翻译引擎换成 Hy-MT2。</source>
        <translation>

你選的是「地道用詞」，但「%1$@」對中文→中文基本原樣返回，改寫不了用詞——真去調它只會花錢拿回原文，所以這裡退回了字形轉換。想要「檔案」→「檔案」這種用詞本機化，請把翻譯引擎換成 Hy-MT2。</translation>
    </message>
    <message>
        <source>

例如「%1$@」：%2$@</source>
        <translation>

例如「%1$@」：%2$@</translation>
    </message>
    <message>
        <source>

无损直通只换封装、不重新编码，所以装不下的流没法直通。换一种封装格式，或改用「重新编码」。</source>
        <translation>

無損直通只換封裝、不重新編碼，所以裝不下的流沒法直通。換一種封裝格式，或改用「重新編碼」。</translation>
    </message>
    <message>
        <source>
…… 另有 %1$@ 个文件</source>
        <translation>
…… 另有 %1$@ 個檔案</translation>
    </message>
    <message>
        <source>
入队时会跳过这个文件，其余文件照常导出。</source>
        <translation>
加入佇列時會跳過這個檔案，其餘檔案照常匯出。</translation>
    </message>
    <message>
        <source>
入队时会跳过这个文件，其余文件照常转换。</source>
        <translation>
加入佇列時會跳過這個檔案，其餘檔案照常轉換。</translation>
    </message>
    <message>
        <source>
目标视频码率 %1$@ kbps</source>
        <translation>
目標影片位元率 %1$@ kbps</translation>
    </message>
    <message>
        <source>
这一条仍会入队；点「导出」时会先弹一次确认。</source>
        <translation>
這一條仍會加入佇列；點「匯出」時會先彈一次確認。</translation>
    </message>
    <message>
        <source>
重新扫描时会跳过 Klemvo 自己压出来的成品（按成品后缀 + 同目录存在同名源视频双条件判定），不会把它们当成新素材再处理一遍。</source>
        <translation>
重新掃描時會跳過 Klemvo 自己壓出來的成品（按成品後綴 + 同目錄存在同名源影片雙條件判定），不會把它們當成新素材再處理一遍。</translation>
    </message>
    <message>
        <source> · 另有 %1$@ 个还在写入</source>
        <translation> · 另有 %1$@ 個還在寫入</translation>
    </message>
    <message>
        <source> · 最近：%1$@ —— %2$@</source>
        <translation> · 最近：%1$@ —— %2$@</translation>
    </message>
    <message>
        <source> · 裁剪 %1$@–%2$@</source>
        <translation> · 裁切 %1$@–%2$@</translation>
    </message>
    <message>
        <source> · 预计节省 %1$@（%2$@%%）</source>
        <translation> · 預計節省 %1$@（%2$@%%）</translation>
    </message>
    <message>
        <source> ↓%1$@%% · 预计节省 %2$@</source>
        <translation> ↓%1$@%% · 預計節省 %2$@</translation>
    </message>
    <message>
        <source>%1$@
%2$@</source>
        <translation>%1$@
%2$@</translation>
    </message>
    <message>
        <source>%1$@ / %2$@</source>
        <translation>%1$@ / %2$@</translation>
    </message>
    <message>
        <source>%1$@ / %2$@ 步</source>
        <translation>%1$@ / %2$@ 步</translation>
    </message>
    <message>
        <source>%1$@ · 还有 %2$@ 个在处理</source>
        <translation>%1$@ · 還有 %2$@ 個在處理</translation>
    </message>
    <message>
        <source>%1$@ → 实际 %2$@ · 实际节省 %3$@（%4$@%%）</source>
        <translation>%1$@ → 實際 %2$@ · 實際節省 %3$@（%4$@%%）</translation>
    </message>
    <message>
        <source>%1$@ 不支持</source>
        <translation>%1$@ 不支援</translation>
    </message>
    <message>
        <source>%1$@ 不支持原样提取</source>
        <translation>%1$@ 不支援原樣擷取</translation>
    </message>
    <message>
        <source>%1$@ 不支持直接保留字幕轨，%2$@ 条字幕将不写入输出文件</source>
        <translation>%1$@ 不支援直接保留字幕軌，%2$@ 條字幕將不寫入輸出檔案</translation>
    </message>
    <message>
        <source>%1$@ 个压缩任务 · 原始 %2$@ → %3$@ · 已/预计节省 %4$@（%5$@%%）</source>
        <translation>%1$@ 個壓縮任務 · 原始 %2$@ → %3$@ · 已/預計節省 %4$@（%5$@%%）</translation>
    </message>
    <message>
        <source>%1$@ 个压缩任务 · 原始 %2$@ → 预计 %3$@ · 预计节省 %4$@（%5$@%%）</source>
        <translation>%1$@ 個壓縮任務 · 原始 %2$@ → 預計 %3$@ · 預計節省 %4$@（%5$@%%）</translation>
    </message>
    <message>
        <source>%1$@ 个可导出 · %2$@ 个会被跳过（列表里已逐条标注原因）</source>
        <translation>%1$@ 個可匯出 · %2$@ 個會被跳過（清單裡已逐條標注原因）</translation>
    </message>
    <message>
        <source>%1$@ 个可直通 · %2$@ 个与 %3$@ 不兼容，入队时跳过（列表里已标注）</source>
        <translation>%1$@ 個可直通 · %2$@ 個與 %3$@ 不相容，加入佇列時跳過（清單裡已標注）</translation>
    </message>
    <message>
        <source>%1$@ 个可转换 · %2$@ 个会被跳过（列表里已逐条标注原因）</source>
        <translation>%1$@ 個可轉換 · %2$@ 個會被跳過（清單裡已逐條標注原因）</translation>
    </message>
    <message>
        <source>%1$@ 个文件将以无损直通输出到这个目录</source>
        <translation>%1$@ 個檔案將以無損直通輸出到這個目錄</translation>
    </message>
    <message>
        <source>%1$@ 个文件的音频将输出到这个目录</source>
        <translation>%1$@ 個檔案的音訊將輸出到這個目錄</translation>
    </message>
    <message>
        <source>%1$@ 个文件读取媒体信息失败，已从列表中移除：
</source>
        <translation>%1$@ 個檔案讀取媒體資訊失敗，已從清單中移除：
</translation>
    </message>
    <message>
        <source>%1$@ 个文件都与 %2$@ 兼容，可直通</source>
        <translation>%1$@ 個檔案都與 %2$@ 相容，可直通</translation>
    </message>
    <message>
        <source>%1$@ 个文件都能导出音频</source>
        <translation>%1$@ 個檔案都能匯出音訊</translation>
    </message>
    <message>
        <source>%1$@ 个文件都能重新编码</source>
        <translation>%1$@ 個檔案都能重新編碼</translation>
    </message>
    <message>
        <source>%1$@ 个文件重新编码后将输出到这个目录</source>
        <translation>%1$@ 個檔案重新編碼後將輸出到這個目錄</translation>
    </message>
    <message>
        <source>%1$@ 个视频</source>
        <translation>%1$@ 個影片</translation>
    </message>
    <message>
        <source>%1$@ 个视频失败</source>
        <translation>%1$@ 個影片失敗</translation>
    </message>
    <message>
        <source>%1$@ 中途断开了连接</source>
        <translation>%1$@ 中途斷開了連接</translation>
    </message>
    <message>
        <source>%1$@ 份字幕文件</source>
        <translation>%1$@ 份字幕檔案</translation>
    </message>
    <message>
        <source>%1$@ 分</source>
        <translation>%1$@ 分</translation>
    </message>
    <message>
        <source>%1$@ 分 %2$@ 秒</source>
        <translation>%1$@ 分 %2$@ 秒</translation>
    </message>
    <message>
        <source>%1$@ 字</source>
        <translation>%1$@ 字</translation>
    </message>
    <message>
        <source>%1$@ 字符</source>
        <translation>%1$@ 字元</translation>
    </message>
    <message>
        <source>%1$@ 字节</source>
        <translation>%1$@ 位元組</translation>
    </message>
    <message>
        <source>%1$@ 小时</source>
        <translation>%1$@ 小時</translation>
    </message>
    <message>
        <source>%1$@ 小时 %2$@ 分</source>
        <translation>%1$@ 小時 %2$@ 分</translation>
    </message>
    <message>
        <source>%1$@ 小时 %2$@ 分 %3$@ 秒</source>
        <translation>%1$@ 小時 %2$@ 分 %3$@ 秒</translation>
    </message>
    <message>
        <source>%1$@ 条</source>
        <translation>%1$@ 條</translation>
    </message>
    <message>
        <source>%1$@ 条字幕全部通过</source>
        <translation>%1$@ 條字幕全部通過</translation>
    </message>
    <message>
        <source>%1$@ 条字幕在翻译期间被改动过，保留了改动，没有写入译文</source>
        <translation>%1$@ 條字幕在翻譯期間被改動過，保留了改動，沒有寫入譯文</translation>
    </message>
    <message>
        <source>%1$@ 条字幕没有拿到译文</source>
        <translation>%1$@ 條字幕沒有拿到譯文</translation>
    </message>
    <message>
        <source>%1$@ 条字幕没有文字，已略过</source>
        <translation>%1$@ 條字幕沒有文字，已略過</translation>
    </message>
    <message>
        <source>%1$@ 条字幕没有译文，按原文导出</source>
        <translation>%1$@ 條字幕沒有譯文，按原文匯出</translation>
    </message>
    <message>
        <source>%1$@ 条字幕没有需要转换的字形，保持原样</source>
        <translation>%1$@ 條字幕沒有需要轉換的字形，保持原樣</translation>
    </message>
    <message>
        <source>%1$@ 条字幕轨</source>
        <translation>%1$@ 條字幕軌</translation>
    </message>
    <message>
        <source>%1$@ 条字幕轨（%2$@）%3$@ 装不下，没有写入</source>
        <translation>%1$@ 條字幕軌（%2$@）%3$@ 裝不下，沒有寫入</translation>
    </message>
    <message>
        <source>%1$@ 条时间倒置，已略去</source>
        <translation>%1$@ 條時間倒置，已略去</translation>
    </message>
    <message>
        <source>%1$@ 条有问题，共 %2$@ 条</source>
        <translation>%1$@ 條有問題，共 %2$@ 條</translation>
    </message>
    <message>
        <source>%1$@ 条翻译失败：%2$@</source>
        <translation>%1$@ 條翻譯失敗：%2$@</translation>
    </message>
    <message>
        <source>%1$@ 条音轨</source>
        <translation>%1$@ 條音軌</translation>
    </message>
    <message>
        <source>%1$@ 段</source>
        <translation>%1$@ 段</translation>
    </message>
    <message>
        <source>%1$@ 段没读成字幕</source>
        <translation>%1$@ 段沒讀成字幕</translation>
    </message>
    <message>
        <source>%1$@ 段没读成字幕，%2$@ 条时间倒置</source>
        <translation>%1$@ 段沒讀成字幕，%2$@ 條時間倒置</translation>
    </message>
    <message>
        <source>%1$@ 秒</source>
        <translation>%1$@ 秒</translation>
    </message>
    <message>
        <source>%1$@ 行（全部）</source>
        <translation>%1$@ 行（全部）</translation>
    </message>
    <message>
        <source>%1$@ 要把请求转到另一个服务器（%2$@），为保护 API Key 已拒绝</source>
        <translation>%1$@ 要把請求轉到另一個伺服器（%2$@），為保護 API Key 已拒絕</translation>
    </message>
    <message>
        <source>%1$@ 译文</source>
        <translation>%1$@ 譯文</translation>
    </message>
    <message>
        <source>%1$@ 长时间没有响应，请求已超时</source>
        <translation>%1$@ 長時間沒有響應，請求已超時</translation>
    </message>
    <message>
        <source>%1$@%2$@</source>
        <translation>%1$@%2$@</translation>
    </message>
    <message>
        <source>%1$@。</source>
        <translation>%1$@。</translation>
    </message>
    <message>
        <source>%1$@（%2$@）</source>
        <translation>%1$@（%2$@）</translation>
    </message>
    <message>
        <source>%1$@（%2$@）→ 输出 .%3$@</source>
        <translation>%1$@（%2$@）→ 輸出 .%3$@</translation>
    </message>
    <message>
        <source>%1$@（与源相同）</source>
        <translation>%1$@（與源相同）</translation>
    </message>
    <message>
        <source>%1$@（已经有同名文件，没有覆盖它）</source>
        <translation>%1$@（已經有同名檔案，沒有覆蓋它）</translation>
    </message>
    <message>
        <source>%1$@（当前形态）</source>
        <translation>%1$@（目前形態）</translation>
    </message>
    <message>
        <source>%1$@（旧文件删不掉）</source>
        <translation>%1$@（舊檔案刪不掉）</translation>
    </message>
    <message>
        <source>%1$@（未下载）</source>
        <translation>%1$@（未下載）</translation>
    </message>
    <message>
        <source>%1$@：%2$@</source>
        <translation>%1$@：%2$@</translation>
    </message>
    <message>
        <source>%1$@：原文与目标语言只差简繁，已在本机直接转换，没有调用翻译服务、不消耗任何额度。注意只转字形、不换用词——「檔案」会变成「档案」而不是「文件」，「隨身碟」会变成「随身碟」而不是「U盘」。</source>
        <translation>%1$@：原文與目標語言只差簡繁，已在本機直接轉換，沒有調用翻譯服務、不消耗任何額度。注意只轉字形、不換用詞——「檔案」會變成「檔案」而不是「檔案」，「隨身碟」會變成「隨身碟」而不是「U盤」。</translation>
    </message>
    <message>
        <source>%1$@；%2$@</source>
        <translation>%1$@；%2$@</translation>
    </message>
    <message>
        <source>%lld/%lld</source>
        <translation>%lld/%lld</translation>
    </message>
    <message>
        <source>**产物没地方放，已挡住「开始处理」**：输出目录建不出来或写不进去。用「加入视频…」或拖放加进来的文件，系统只授权你选中的那几个文件、**不含它们所在的目录**。点右边的「选择输出目录…」指定一个目录（那一步就是授权），或者改用「扫描文件夹…」导入整个文件夹。</source>
        <translation>**產出檔案沒地方放，已擋住「開始處理」**：輸出目錄建不出來或寫不進去。用「加入影片…」或拖放加進來的檔案，系統只授權你選取的那幾個檔案、**不含它們所在的目錄**。點右邊的「選擇輸出目錄…」指定一個目錄（那一步就是授權），或者改用「掃描資料夾…」匯入整個資料夾。</translation>
    </message>
    <message>
        <source>**会再花一次翻译额度。** 原文 SRT 还在，不会重新识别语音。</source>
        <translation>**會再花一次翻譯額度。** 原文 SRT 還在，不會重新辨識語音。</translation>
    </message>
    <message>
        <source>**磁盘空间可能不够**，已挡住「开始处理」。清出一些空间，或在上面把输出位置换到另一个卷再来。（预留了 1.2 倍余量：压制期间临时文件和正式文件会同时存在，预估本身也有误差。）</source>
        <translation>**磁碟空間可能不夠**，已擋住「開始處理」。清出一些空間，或在上面把輸出位置換到另一個卷再來。（預留了 1.2 倍餘量：壓制期間暫存檔案和正式檔案會同時存在，預估本身也有誤差。）</translation>
    </message>
    <message>
        <source>1080p</source>
        <translation>1080p</translation>
    </message>
    <message>
        <source>1080p 均衡</source>
        <translation>1080p 均衡</translation>
    </message>
    <message>
        <source>480p</source>
        <translation>480p</translation>
    </message>
    <message>
        <source>720p</source>
        <translation>720p</translation>
    </message>
    <message>
        <source>ALAC（M4A）</source>
        <translation>ALAC（M4A）</translation>
    </message>
    <message>
        <source>API 设置</source>
        <translation>API 設定</translation>
    </message>
    <message>
        <source>Apple 神经网络引擎加速，准确率更高</source>
        <translation>Apple 神經網路引擎加速，準確率更高</translation>
    </message>
    <message>
        <source>Apple 神经网络引擎加速，省电、发热低</source>
        <translation>Apple 神經網路引擎加速，省電、發熱低</translation>
    </message>
    <message>
        <source>CoreML 模型加载失败：%1$@
模型文件可能已损坏，请到「设置 ▸ 离线模型」删除后重新下载。</source>
        <translation>CoreML 模型載入失敗：%1$@
模型檔案可能已損壞，請到「設定 ▸ 離線模型」刪除後重新下載。</translation>
    </message>
    <message>
        <source>CoreML 模型只能在 macOS 上运行，Linux 上无法使用</source>
        <translation>CoreML 模型只能在 macOS 上執行，Linux 上無法使用</translation>
    </message>
    <message>
        <source>Ctrl 点多选 · Shift 点连选 · 右键合并或拆分</source>
        <translation>Ctrl 點多選 · Shift 點連選 · 右鍵合併或拆分</translation>
    </message>
    <message>
        <source>Ctrl+Z 在字幕和剪辑里各自独立，互不影响</source>
        <translation>Ctrl+Z 在字幕和剪輯裡各自獨立，互不影響</translation>
    </message>
    <message>
        <source>DeepL 文档翻译不支持该目标语言</source>
        <translation>DeepL 文件翻譯不支援該目標語言</translation>
    </message>
    <message>
        <source>DeepL 文档翻译失败：%1$@</source>
        <translation>DeepL 文件翻譯失敗：%1$@</translation>
    </message>
    <message>
        <source>DeepL 文档翻译超时</source>
        <translation>DeepL 文件翻譯超時</translation>
    </message>
    <message>
        <source>DeepL 译文结构跟原字幕对不上，已放弃这次文档翻译结果</source>
        <translation>DeepL 譯文結構跟原字幕對不上，已放棄這次文件翻譯結果</translation>
    </message>
    <message>
        <source>DeepL 请求失败</source>
        <translation>DeepL 請求失敗</translation>
    </message>
    <message>
        <source>Delete 键同样可用</source>
        <translation>Delete 鍵同樣可用</translation>
    </message>
    <message>
        <source>Gemini 请求失败</source>
        <translation>Gemini 請求失敗</translation>
    </message>
    <message>
        <source>Hy-MT2 在本机离线翻译，不需要 API Key，不产生费用。</source>
        <translation>Hy-MT2 在本機離線翻譯，不需要 API Key，不產生費用。</translation>
    </message>
    <message>
        <source>Hy-MT2 有 %1$@ 条未能翻译（本机离线引擎失败，不是网络问题）</source>
        <translation>Hy-MT2 有 %1$@ 條未能翻譯（本機離線引擎失敗，不是網路問題）</translation>
    </message>
    <message>
        <source>Hy-MT2 离线翻译</source>
        <translation>Hy-MT2 離線翻譯</translation>
    </message>
    <message>
        <source>Hy-MT2 离线翻译模型还没下载（约 1.1 GB），开始处理时会先下载</source>
        <translation>Hy-MT2 離線翻譯模型還沒下載（約 1.1 GB），開始處理時會先下載</translation>
    </message>
    <message>
        <source>Hy-MT2 离线翻译模型还没下载（约 1.1 GB），请先下载</source>
        <translation>Hy-MT2 離線翻譯模型還沒下載（約 1.1 GB），請先下載</translation>
    </message>
    <message>
        <source>Hy-MT2 离线翻译模型（1.8B）</source>
        <translation>Hy-MT2 離線翻譯模型（1.8B）</translation>
    </message>
    <message>
        <source>Hy-MT2 离线翻译需要先下载翻译模型。下载完会自动开始翻译。</source>
        <translation>Hy-MT2 離線翻譯需要先下載翻譯模型。下載完會自動開始翻譯。</translation>
    </message>
    <message>
        <source>Hy-MT2 翻译失败</source>
        <translation>Hy-MT2 翻譯失敗</translation>
    </message>
    <message>
        <source>Klemvo 不支持读取这个文件格式</source>
        <translation>Klemvo 不支援讀取這個檔案格式</translation>
    </message>
    <message>
        <source>Klemvo 批量字幕输出</source>
        <translation>Klemvo 批次字幕輸出</translation>
    </message>
    <message>
        <source>Klemvo 无法处理选中的文件</source>
        <translation>Klemvo 無法處理選取的檔案</translation>
    </message>
    <message>
        <source>Linux 的系统中文黑体，屏幕观感最接近原生界面。</source>
        <translation>Linux 的系統中文黑體，螢幕觀感最接近原生介面。</translation>
    </message>
    <message>
        <source>M4A（AAC）</source>
        <translation>M4A（AAC）</translation>
    </message>
    <message>
        <source>MP3 / M4A / WAV</source>
        <translation>MP3 / M4A / WAV</translation>
    </message>
    <message>
        <source>Noto Sans CJK 中等粗细（思源黑体），来自系统的 fonts-noto-cjk 字体包，简繁日韩和整套西欧重音字母都有，覆盖面最广。不确定选哪个就用它。</source>
        <translation>Noto Sans CJK 中等粗細（思源黑體），來自系統的 fonts-noto-cjk 字型包，簡繁日韓和整套西歐重音字母都有，覆蓋面最廣。不確定選哪個就用它。</translation>
    </message>
    <message>
        <source>Noto Sans CJK 常规</source>
        <translation>Noto Sans CJK 常規</translation>
    </message>
    <message>
        <source>Noto Sans CJK 粗体</source>
        <translation>Noto Sans CJK 粗體</translation>
    </message>
    <message>
        <source>Noto Serif CJK 宋体</source>
        <translation>Noto Serif CJK 宋體</translation>
    </message>
    <message>
        <source>TesselWhisper %1$@ 太旧，不支持离线翻译（需要 10.7 及以上）</source>
        <translation>TesselWhisper %1$@ 太舊，不支援離線翻譯（需要 10.7 及以上）</translation>
    </message>
    <message>
        <source>TesselWhisper 写回的结果文件无法读取，这次生成已中止</source>
        <translation>TesselWhisper 寫回的結果檔案無法讀取，這次產生已中止</translation>
    </message>
    <message>
        <source>TesselWhisper 写回的翻译结果无法读取，Hy-MT2 翻译已放弃这一批</source>
        <translation>TesselWhisper 寫回的翻譯結果無法讀取，Hy-MT2 翻譯已放棄這一批</translation>
    </message>
    <message>
        <source>TesselWhisper 取消了这批翻译</source>
        <translation>TesselWhisper 取消了這批翻譯</translation>
    </message>
    <message>
        <source>TesselWhisper 拒绝了翻译请求：%1$@</source>
        <translation>TesselWhisper 拒絕了翻譯請求：%1$@</translation>
    </message>
    <message>
        <source>TesselWhisper 无法读取音频</source>
        <translation>TesselWhisper 無法讀取音訊</translation>
    </message>
    <message>
        <source>TesselWhisper 未返回结果</source>
        <translation>TesselWhisper 未返回結果</translation>
    </message>
    <message>
        <source>TesselWhisper 正忙（可能用户正在手动转录），请稍后重试</source>
        <translation>TesselWhisper 正忙（可能使用者正在手動轉錄），請稍後重試</translation>
    </message>
    <message>
        <source>TesselWhisper 没有响应能力查询</source>
        <translation>TesselWhisper 沒有響應能力查詢</translation>
    </message>
    <message>
        <source>TesselWhisper 没有响应，请升级到最新版后重试。</source>
        <translation>TesselWhisper 沒有響應，請升級到最新版後重試。</translation>
    </message>
    <message>
        <source>TesselWhisper 没有响应，请确认已安装最新版本</source>
        <translation>TesselWhisper 沒有響應，請確認已安裝最新版本</translation>
    </message>
    <message>
        <source>TesselWhisper 版本与本 App 不兼容</source>
        <translation>TesselWhisper 版本與本 App 不相容</translation>
    </message>
    <message>
        <source>TesselWhisper 里还没有下载 Hy-MT2 模型（约 1.13 GB），请在它的「模型管理」页下载后再试</source>
        <translation>TesselWhisper 裡還沒有下載 Hy-MT2 模型（約 1.13 GB），請在它的「模型管理」頁下載後再試</translation>
    </message>
    <message>
        <source>TesselWhisper 长时间无响应，Hy-MT2 翻译已放弃这一批</source>
        <translation>TesselWhisper 長時間無響應，Hy-MT2 翻譯已放棄這一批</translation>
    </message>
    <message>
        <source>TesselWhisper 长时间无响应，可能已卡死</source>
        <translation>TesselWhisper 長時間無響應，可能已卡死</translation>
    </message>
    <message>
        <source>WAV（PCM）</source>
        <translation>WAV（PCM）</translation>
    </message>
    <message>
        <source>_剪辑</source>
        <translation>_剪輯</translation>
    </message>
    <message>
        <source>_原文</source>
        <translation>_原文</translation>
    </message>
    <message>
        <source>_双语</source>
        <translation>_雙語</translation>
    </message>
    <message>
        <source>_双语译上</source>
        <translation>_雙語譯上</translation>
    </message>
    <message>
        <source>_字幕烧录</source>
        <translation>_字幕燒錄</translation>
    </message>
    <message>
        <source>_字幕统计</source>
        <translation>_字幕統計</translation>
    </message>
    <message>
        <source>_片段</source>
        <translation>_片段</translation>
    </message>
    <message>
        <source>_译文</source>
        <translation>_譯文</translation>
    </message>
    <message>
        <source>_软字幕</source>
        <translation>_軟字幕</translation>
    </message>
    <message>
        <source>ffmpeg 执行失败</source>
        <translation>ffmpeg 執行失敗</translation>
    </message>
    <message>
        <source>ffmpeg 报了错，原话已写入日志</source>
        <translation>ffmpeg 報了錯，原話已寫入日誌</translation>
    </message>
    <message>
        <source>ffmpeg 换壳失败</source>
        <translation>ffmpeg 換殼失敗</translation>
    </message>
    <message>
        <source>whisper.cpp · Large v2</source>
        <translation>whisper.cpp · Large v2</translation>
    </message>
    <message>
        <source>whisper.cpp · Large v3 Turbo（推荐）</source>
        <translation>whisper.cpp · Large v3 Turbo（推薦）</translation>
    </message>
    <message>
        <source>whisper.cpp · Large v3 完整版</source>
        <translation>whisper.cpp · Large v3 完整版</translation>
    </message>
    <message>
        <source>whisper.cpp · Medium</source>
        <translation>whisper.cpp · Medium</translation>
    </message>
    <message>
        <source>whisper.cpp · Turbo 量化版</source>
        <translation>whisper.cpp · Turbo 量化版</translation>
    </message>
    <message>
        <source>whisper.cpp 模型加载失败。模型文件可能已损坏，请到「设置 ▸ 离线模型」删除后重新下载</source>
        <translation>whisper.cpp 模型載入失敗。模型檔案可能已損壞，請到「設定 ▸ 離線模型」刪除後重新下載</translation>
    </message>
    <message>
        <source>whisper.cpp 转录失败（status %1$@）</source>
        <translation>whisper.cpp 轉錄失敗（status %1$@）</translation>
    </message>
    <message>
        <source>· %1$@ 个失败</source>
        <translation>· %1$@ 個失敗</translation>
    </message>
    <message>
        <source>· %1$@ 个已取消</source>
        <translation>· %1$@ 個已取消</translation>
    </message>
    <message>
        <source>· %1$@：%2$@</source>
        <translation>· %1$@：%2$@</translation>
    </message>
    <message>
        <source>· 正在处理第 %1$@ 个：%2$@</source>
        <translation>· 正在處理第 %1$@ 個：%2$@</translation>
    </message>
    <message>
        <source>、</source>
        <translation>、</translation>
    </message>
    <message>
        <source>。产物在「%1$@」</source>
        <translation>。產出檔案在「%1$@」</translation>
    </message>
    <message>
        <source>。整条**没有**判失败，因为重试会连翻译一起重跑、白花翻译额度。</source>
        <translation>。整條**沒有**判失敗，因為重試會連翻譯一起重跑、白花翻譯額度。</translation>
    </message>
    <message>
        <source>「%1$@」%2$@。</source>
        <translation>「%1$@」%2$@。</translation>
    </message>
    <message>
        <source>「%1$@」%2$@里没有找到可导入的音视频文件。</source>
        <translation>「%1$@」%2$@裡沒有找到可匯入的影音檔案。</translation>
    </message>
    <message>
        <source>「%1$@」不在该服务商支持的语言列表里，请换一个目标语言或换一个服务商</source>
        <translation>「%1$@」不在該服務商支援的語言清單裡，請換一個目標語言或換一個服務商</translation>
    </message>
    <message>
        <source>「%1$@」对中文→中文基本原样返回，这一档在它上面会退回「只转字形」。想要用词本地化请把引擎换成 Hy-MT2。</source>
        <translation>「%1$@」對中文→中文基本原樣返回，這一檔在它上面會退回「只轉字形」。想要用詞本機化請把引擎換成 Hy-MT2。</translation>
    </message>
    <message>
        <source>「%1$@」已加入「转换」的文件列表。批量字幕只收拖到这里或在这里选择的视频。</source>
        <translation>「%1$@」已加入「轉換」的檔案清單。批次字幕只收拖到這裡或在這裡選擇的影片。</translation>
    </message>
    <message>
        <source>「%1$@」已经存在，没有覆盖它，新文件没有写入</source>
        <translation>「%1$@」已經存在，沒有覆蓋它，新檔案沒有寫入</translation>
    </message>
    <message>
        <source>「%1$@」已经换成了另一个文件</source>
        <translation>「%1$@」已經換成了另一個檔案</translation>
    </message>
    <message>
        <source>「%1$@」已被改名为「%2$@」，已自动跟随</source>
        <translation>「%1$@」已被改名為「%2$@」，已自動跟隨</translation>
    </message>
    <message>
        <source>「%1$@」无法改写惯用语，这一档只会转换字形。要连用词一起改成台湾说法，请换用 Hy-MT2。</source>
        <translation>「%1$@」無法改寫慣用語，這一檔只會轉換字形。要連用詞一起改成台灣說法，請換用 Hy-MT2。</translation>
    </message>
    <message>
        <source>「%1$@」正在下载，请先取消下载再删除</source>
        <translation>「%1$@」正在下載，請先取消下載再刪除</translation>
    </message>
    <message>
        <source>「%1$@」没能移到回收站</source>
        <translation>「%1$@」沒能移到垃圾桶</translation>
    </message>
    <message>
        <source>「%1$@」等 %2$@ 个文件已加入「转换」的文件列表。批量字幕只收拖到这里或在这里选择的视频。</source>
        <translation>「%1$@」等 %2$@ 個檔案已加入「轉換」的檔案清單。批次字幕只收拖到這裡或在這裡選擇的影片。</translation>
    </message>
    <message>
        <source>「%1$@」翻译时撞上：%2$@。

**已经翻好的都保留着，剩下的没有被判失败**——处理完（充值 / 换 Key / 等限流窗口过去）点「继续」，会从这一条重新翻，已经翻好的一份钱都不会再花。不想等就点「停止」，下次进来靠磁盘上的产物接着跑。</source>
        <translation>「%1$@」翻譯時撞上：%2$@。

**已經翻好的都保留著，剩下的沒有被判失敗**——處理完（充值 / 換 Key / 等限流視窗過去）點「繼續」，會從這一條重新翻，已經翻好的一份錢都不會再花。不想等就點「停止」，下次進來靠磁碟上的產出檔案接著跑。</translation>
    </message>
    <message>
        <source>「%1$@」读取媒体信息失败：%2$@。已从列表中移除。</source>
        <translation>「%1$@」讀取媒體資訊失敗：%2$@。已從清單中移除。</translation>
    </message>
    <message>
        <source>「%1$@」还没下载</source>
        <translation>「%1$@」還沒下載</translation>
    </message>
    <message>
        <source>「%1$@」：%2$@</source>
        <translation>「%1$@」：%2$@</translation>
    </message>
    <message>
        <source>「仅原文」形态整个流程不调翻译，没有译文可导，双语/纯译文这两格暂时不可选（勾选值会保留，切回可翻译的形态就恢复）。</source>
        <translation>「僅原文」形態整個流程不調翻譯，沒有譯文可導，雙語/純譯文這兩格暫時不可選（勾選值會保留，切回可翻譯的形態就恢復）。</translation>
    </message>
    <message>
        <source>「开始处理」已经包含这一步。</source>
        <translation>「開始處理」已經包含這一步。</translation>
    </message>
    <message>
        <source>「更多操作」里的三项，勾选项里没有对应条目时是灰的</source>
        <translation>「更多操作」裡的三項，勾選項裡沒有對應條目時是灰的</translation>
    </message>
    <message>
        <source>「深色」是近黑高对比配色；「柔和灰」把整体明度抬高一档、拉低前后景对比，长时间盯字幕列表不容易累。切换会重建界面，正在编辑但没提交的输入框内容会被清掉，已导入的文件和字幕数据不受影响。</source>
        <translation>「深色」是近黑高對比配色；「柔和灰」把整體明度抬高一檔、拉低前後景對比，長時間盯字幕清單不容易累。切換會重建介面，正在編輯但沒提交的輸入框內容會被清掉，已匯入的檔案和字幕資料不受影響。</translation>
    </message>
    <message>
        <source>一个视频，边看边逐句校对、翻译、调样式。</source>
        <translation>一個影片，邊看邊逐句校對、翻譯、調樣式。</translation>
    </message>
    <message>
        <source>一键再分句</source>
        <translation>一鍵再分句</translation>
    </message>
    <message>
        <source>一键合句</source>
        <translation>一鍵合句</translation>
    </message>
    <message>
        <source>上下移动选中行</source>
        <translation>上下移動選取行</translation>
    </message>
    <message>
        <source>下载</source>
        <translation>下載</translation>
    </message>
    <message>
        <source>下载不完整，请点「重试」，已下好的文件不会重下。</source>
        <translation>下載不完整，請點「重試」，已下好的檔案不會重下。</translation>
    </message>
    <message>
        <source>下载出错，正在重试 %1$@…</source>
        <translation>下載出錯，正在重試 %1$@…</translation>
    </message>
    <message>
        <source>下载到的文件大小不对（可能是网络被劫持或下载源异常），已删除。请点「重试」。</source>
        <translation>下載到的檔案大小不對（可能是網路被劫持或下載源異常），已刪除。請點「重試」。</translation>
    </message>
    <message>
        <source>下载地址无效，两个下载源都试过了。请稍后重试；一直不行请联系我们。</source>
        <translation>下載網址無效，兩個下載源都試過了。請稍後重試；一直不行請聯繫我們。</translation>
    </message>
    <message>
        <source>下载地址被服务器拒绝（HTTP %1$@），两个下载源都试过了。请稍后重试；一直不行请联系我们。</source>
        <translation>下載網址被伺服器拒絕（HTTP %1$@），兩個下載源都試過了。請稍後重試；一直不行請聯繫我們。</translation>
    </message>
    <message>
        <source>下载已取消</source>
        <translation>下載已取消</translation>
    </message>
    <message>
        <source>下载并开始</source>
        <translation>下載並開始</translation>
    </message>
    <message>
        <source>下载服务器不支持从中断处继续。请点「重试」，这个文件会从头下载。</source>
        <translation>下載伺服器不支援從中斷處繼續。請點「重試」，這個檔案會從頭下載。</translation>
    </message>
    <message>
        <source>下载服务器暂时不可用（HTTP %1$@），正在重试 %2$@…</source>
        <translation>下載伺服器暫時不可用（HTTP %1$@），正在重試 %2$@…</translation>
    </message>
    <message>
        <source>下载没能完成，请点「重试」。</source>
        <translation>下載沒能完成，請點「重試」。</translation>
    </message>
    <message>
        <source>下载翻译模型</source>
        <translation>下載翻譯模型</translation>
    </message>
    <message>
        <source>下载译文失败</source>
        <translation>下載譯文失敗</translation>
    </message>
    <message>
        <source>下载请求过于频繁，服务器暂时拒绝了请求。请稍等几分钟再点「重试」。</source>
        <translation>下載請求過於頻繁，伺服器暫時拒絕了請求。請稍等幾分鐘再點「重試」。</translation>
    </message>
    <message>
        <source>下载请求过于频繁，正在重试 %1$@…</source>
        <translation>下載請求過於頻繁，正在重試 %1$@…</translation>
    </message>
    <message>
        <source>不保留 %1$@ 条字幕轨（%2$@）</source>
        <translation>不保留 %1$@ 條字幕軌（%2$@）</translation>
    </message>
    <message>
        <source>不保留 %1$@ 条音轨</source>
        <translation>不保留 %1$@ 條音軌</translation>
    </message>
    <message>
        <source>不保留音轨</source>
        <translation>不保留音軌</translation>
    </message>
    <message>
        <source>不做任何事</source>
        <translation>不做任何事</translation>
    </message>
    <message>
        <source>不兼容</source>
        <translation>不相容</translation>
    </message>
    <message>
        <source>不到 1 秒</source>
        <translation>不到 1 秒</translation>
    </message>
    <message>
        <source>不压制视频</source>
        <translation>不壓制影片</translation>
    </message>
    <message>
        <source>不可用</source>
        <translation>不可用</translation>
    </message>
    <message>
        <source>不大于</source>
        <translation>不大於</translation>
    </message>
    <message>
        <source>不支持写出 .%1$@ 封装</source>
        <translation>不支援寫出 .%1$@ 封裝</translation>
    </message>
    <message>
        <source>不支持的目标封装：%1$@（可选 mp4、mov、mkv）</source>
        <translation>不支援的目標封裝：%1$@（可選 mp4、mov、mkv）</translation>
    </message>
    <message>
        <source>不是文件夹</source>
        <translation>不是資料夾</translation>
    </message>
    <message>
        <source>不是普通文件</source>
        <translation>不是普通檔案</translation>
    </message>
    <message>
        <source>不是普通文件，而是管道、设备或套接字</source>
        <translation>不是普通檔案，而是管道、設備或套接字</translation>
    </message>
    <message>
        <source>不是本地文件</source>
        <translation>不是本機檔案</translation>
    </message>
    <message>
        <source>不用压缩</source>
        <translation>不用壓縮</translation>
    </message>
    <message>
        <source>不能当作字幕读取</source>
        <translation>不能當作字幕讀取</translation>
    </message>
    <message>
        <source>不能覆盖源文件</source>
        <translation>不能覆蓋來源檔案</translation>
    </message>
    <message>
        <source>不认识的识别模型：%1$@</source>
        <translation>不認識的辨識模型：%1$@</translation>
    </message>
    <message>
        <source>不调翻译，**不花翻译额度**。</source>
        <translation>不調翻譯，**不花翻譯額度**。</translation>
    </message>
    <message>
        <source>不过滤</source>
        <translation>不過濾</translation>
    </message>
    <message>
        <source>不重新编码就只能从关键帧开始，所以会多出前面这一点。想要一帧不差请用「剪辑」Tab（那条是重新编码）。</source>
        <translation>不重新編碼就只能從關鍵影格開始，所以會多出前面這一點。想要一幀不差請用「剪輯」Tab（那條是重新編碼）。</translation>
    </message>
    <message>
        <source>不重新编码画面。代价是转换时要把文件多写一遍，大文件会明显变慢（直通尤其明显）。</source>
        <translation>不重新編碼畫面。代價是轉換時要把檔案多寫一遍，大檔案會明顯變慢（直通尤其明顯）。</translation>
    </message>
    <message>
        <source>不额外限制长度</source>
        <translation>不額外限制長度</translation>
    </message>
    <message>
        <source>与 %1$@ 的安全连接失败</source>
        <translation>與 %1$@ 的安全連接失敗</translation>
    </message>
    <message>
        <source>与下一条合并</source>
        <translation>與下一條合併</translation>
    </message>
    <message>
        <source>与源封装相同且所有轨都保留，输出内容跟源文件一致；换成其它封装才有实际作用</source>
        <translation>與源封裝相同且所有軌都保留，輸出內容跟來源檔案一致；換成其它封裝才有實際作用</translation>
    </message>
    <message>
        <source>专注</source>
        <translation>專注</translation>
    </message>
    <message>
        <source>丢 %1$@ 条字幕</source>
        <translation>丟 %1$@ 條字幕</translation>
    </message>
    <message>
        <source>两个下载源都暂时不可用（HTTP %1$@）。请稍后再点「重试」。</source>
        <translation>兩個下載源都暫時不可用（HTTP %1$@）。請稍後再點「重試」。</translation>
    </message>
    <message>
        <source>两个帧率一样，时间轴不需要改动</source>
        <translation>兩個影格率一樣，時間軸不需要改動</translation>
    </message>
    <message>
        <source>两套参数同时生效，每个视频按自己的画幅自动取对应那套，不用分两次跑。切换它会取消列表上点中的那一条预览，回到这个画幅的第一个勾选项</source>
        <translation>兩套參數同時生效，每個影片按自己的畫幅自動取對應那套，不用分兩次跑。切換它會取消清單上點中的那一條預覽，回到這個畫幅的第一個勾選項</translation>
    </message>
    <message>
        <source>两者</source>
        <translation>兩者</translation>
    </message>
    <message>
        <source>中</source>
        <translation>中</translation>
    </message>
    <message>
        <source>中文后缀</source>
        <translation>中文後綴</translation>
    </message>
    <message>
        <source>丹麦语</source>
        <translation>丹麥語</translation>
    </message>
    <message>
        <source>为什么改了设置却显示「已完成」？ 判定「已完成」看的是磁盘上有没有对应成品，而**字号、底部距离、目标语言、翻译引擎这四样刻意不编进成品文件名**——编进去会让之前跑出来的成品全部作废、重跑重花钱。代价就是改了它们 App 发现不了，只能用「更多操作」里的前两项手动推翻。</source>
        <translation>為甚麼改了設定卻顯示「已完成」？ 判定「已完成」看的是磁碟上有沒有對應成品，而**字級、底部距離、目標語言、翻譯引擎這四樣刻意不編進成品檔名**——編進去會讓之前跑出來的成品全部作廢、重跑重花錢。代價就是改了它們 App 發現不了，只能用「更多操作」裡的前兩項手動推翻。</translation>
    </message>
    <message>
        <source>主字幕已就绪、可以正常压制；这几份附加导出没写成功：</source>
        <translation>主字幕已就緒、可以正常壓制；這幾份附加匯出沒寫成功：</translation>
    </message>
    <message>
        <source>也可以在弹出的预览视频窗口里直接拖字幕</source>
        <translation>也可以在彈出的預覽影片視窗裡直接拖字幕</translation>
    </message>
    <message>
        <source>也可以直接把视频拖进这个窗口——只想转几个的时候不必先整理出一个文件夹。
拖文件夹进来则等于扫描那个文件夹。</source>
        <translation>也可以直接把影片拖進這個視窗——只想轉幾個的時候不必先整理出一個資料夾。
拖資料夾進來則等於掃描那個資料夾。</translation>
    </message>
    <message>
        <source>了解 TesselWhisper</source>
        <translation>瞭解 TesselWhisper</translation>
    </message>
    <message>
        <source>交换原文译文</source>
        <translation>交換原文譯文</translation>
    </message>
    <message>
        <source>交给编码器按默认策略选码率——这就是 5.5 及之前批量压制一直在用的行为，不改开关就跟以前完全一样。</source>
        <translation>交給編碼器按預設策略選位元率——這就是 5.5 及之前批次壓制一直在用的行為，不改開關就跟以前完全一樣。</translation>
    </message>
    <message>
        <source>产物位置</source>
        <translation>產出檔案位置</translation>
    </message>
    <message>
        <source>产物没地方放，先指定一个输出目录</source>
        <translation>產出檔案沒地方放，先指定一個輸出目錄</translation>
    </message>
    <message>
        <source>京都 第 1 天.mp4</source>
        <translation>京都 第 1 天.mp4</translation>
    </message>
    <message>
        <source>京都 第 2 天.mp4</source>
        <translation>京都 第 2 天.mp4</translation>
    </message>
    <message>
        <source>仅勾选…</source>
        <translation>僅勾選…</translation>
    </message>
    <message>
        <source>仅原文</source>
        <translation>僅原文</translation>
    </message>
    <message>
        <source>仅原文：不翻译，不花翻译额度</source>
        <translation>僅原文：不翻譯，不花翻譯額度</translation>
    </message>
    <message>
        <source>仅提供申请入口，暂未接入调用</source>
        <translation>僅提供申請入口，暫未接入調用</translation>
    </message>
    <message>
        <source>仅提供申请入口，暂未接入调用（TC3-HMAC-SHA256 签名复杂，评估后排除）</source>
        <translation>僅提供申請入口，暫未接入調用（TC3-HMAC-SHA256 簽名複雜，評估後排除）</translation>
    </message>
    <message>
        <source>仅提供申请入口，暂未接入调用（签名算法复杂，评估后排除）</source>
        <translation>僅提供申請入口，暫未接入調用（簽名演算法複雜，評估後排除）</translation>
    </message>
    <message>
        <source>仅提取音频</source>
        <translation>僅擷取音訊</translation>
    </message>
    <message>
        <source>仅更换封装，不重新编码。画质零损失。</source>
        <translation>僅更換封裝，不重新編碼。畫質零損失。</translation>
    </message>
    <message>
        <source>仅更换封装，不重新编码，画质零损失。与目标封装不兼容的文件会被跳过并记在下方活动列表里。</source>
        <translation>僅更換封裝，不重新編碼，畫質零損失。與目標封裝不相容的檔案會被跳過並記在下方活動清單裡。</translation>
    </message>
    <message>
        <source>仅申请入口</source>
        <translation>僅申請入口</translation>
    </message>
    <message>
        <source>仅译文</source>
        <translation>僅譯文</translation>
    </message>
    <message>
        <source>仍有任务在进行，确定要退出吗？</source>
        <translation>仍有任務在進行，確定要結束嗎？</translation>
    </message>
    <message>
        <source>仍然可以正常压缩或转换该文件（转换 Tab）。</source>
        <translation>仍然可以正常壓縮或轉換該檔案（轉換 Tab）。</translation>
    </message>
    <message>
        <source>仍要导出</source>
        <translation>仍要匯出</translation>
    </message>
    <message>
        <source>仍要这样导出</source>
        <translation>仍要這樣匯出</translation>
    </message>
    <message>
        <source>从 %1$@ 开始，已在视频结束（%2$@）之后，播放时看不到</source>
        <translation>從 %1$@ 開始，已在影片結束（%2$@）之後，播放時看不到</translation>
    </message>
    <message>
        <source>从列表移除</source>
        <translation>從清單移除</translation>
    </message>
    <message>
        <source>从列表移除「%1$@」？</source>
        <translation>從清單移除「%1$@」？</translation>
    </message>
    <message>
        <source>从剪贴板粘贴字幕</source>
        <translation>從剪貼簿貼上字幕</translation>
    </message>
    <message>
        <source>从磁盘选一份 SRT 字幕文件导入</source>
        <translation>從磁碟選一份 SRT 字幕檔案匯入</translation>
    </message>
    <message>
        <source>从这里开始</source>
        <translation>從這裡開始</translation>
    </message>
    <message>
        <source>代价是转换时要把文件多写一遍，大文件会明显变慢。</source>
        <translation>代價是轉換時要把檔案多寫一遍，大檔案會明顯變慢。</translation>
    </message>
    <message>
        <source>以后再说</source>
        <translation>以後再說</translation>
    </message>
    <message>
        <source>优先内嵌轨</source>
        <translation>優先內嵌軌</translation>
    </message>
    <message>
        <source>会先检查每个视频是否已有同名 SRT，缺字幕的可以在本机批量识别语音，
再勾选要处理的视频，统一翻译、统一样式、批量生成烧录好字幕的视频。</source>
        <translation>會先檢查每個影片是否已有同名 SRT，缺字幕的可以在本機批次辨識語音，
再勾選要處理的影片，統一翻譯、統一樣式、批次產生燒錄好字幕的影片。</translation>
    </message>
    <message>
        <source>会清空已翻译的内容</source>
        <translation>會清空已翻譯的內容</translation>
    </message>
    <message>
        <source>位置</source>
        <translation>位置</translation>
    </message>
    <message>
        <source>低码率下画质会明显下降。自动处理不会弹确认，请谨慎设置。</source>
        <translation>低位元率下畫質會明顯下降。自動處理不會彈確認，請謹慎設定。</translation>
    </message>
    <message>
        <source>你仍然可以正常压缩或转换此视频。</source>
        <translation>你仍然可以正常壓縮或轉換此影片。</translation>
    </message>
    <message>
        <source>你选的是 %1$@，但实际会得到 %2$@ —— 开头多 %3$@ 秒</source>
        <translation>你選的是 %1$@，但實際會得到 %2$@ —— 開頭多 %3$@ 秒</translation>
    </message>
    <message>
        <source>你选的是 %1$@，实际会得到 %2$@ —— 开头多出 %3$@ 秒。

不重新编码就只能从关键帧开始，而这个文件的关键帧之间隔得比较远。想要一帧不差，取消后改用「剪辑」Tab（那条会重新编码）。</source>
        <translation>你選的是 %1$@，實際會得到 %2$@ —— 開頭多出 %3$@ 秒。

不重新編碼就只能從關鍵影格開始，而這個檔案的關鍵影格之間隔得比較遠。想要一幀不差，取消後改用「剪輯」Tab（那條會重新編碼）。</translation>
    </message>
    <message>
        <source>保加利亚语</source>
        <translation>保加利亞語</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>儲存</translation>
    </message>
    <message>
        <source>保留全部音轨</source>
        <translation>保留全部音軌</translation>
    </message>
    <message>
        <source>修改开始时间</source>
        <translation>修改開始時間</translation>
    </message>
    <message>
        <source>修改结束时间</source>
        <translation>修改結束時間</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>元数据尚未读取完成</source>
        <translation>元資料尚未讀取完成</translation>
    </message>
    <message>
        <source>先在上面的列表里勾选要处理的视频</source>
        <translation>先在上面的清單裡勾選要處理的影片</translation>
    </message>
    <message>
        <source>先在下方时间轴上点选一个片段</source>
        <translation>先在下方時間軸上點選一個片段</translation>
    </message>
    <message>
        <source>先找同名的 .srt，没有再看容器里有没有文本字幕轨。这是默认行为，绝大多数情况不用动。</source>
        <translation>先找同名的 .srt，沒有再看容器裡有沒有文字字幕軌。這是預設行為，絕大多數情況不用動。</translation>
    </message>
    <message>
        <source>先把两个帧率填完整，这里会显示转换后的结果</source>
        <translation>先把兩個影格率填完整，這裡會顯示轉換後的結果</translation>
    </message>
    <message>
        <source>先按断句设置切原文，再逐条翻译。cue 结构一次定死，双语上下行永远对齐——这是默认，也是 6.5 及之前的唯一行为。</source>
        <translation>先按斷句設定切原文，再逐條翻譯。cue 結構一次定死，雙語上下行永遠對齊——這是預設，也是 6.5 及之前的唯一行為。</translation>
    </message>
    <message>
        <source>先整份翻译，再按断句设置切译文。只有「想精确控制译文单条长度」时才需要它，代价有两条：双语不可用（会自动降级成仅译文），以及时间轴是在译文上做第二次插值、误差比「翻译前」大。</source>
        <translation>先整份翻譯，再按斷句設定切譯文。只有「想精確控制譯文單條長度」時才需要它，代價有兩條：雙語不可用（會自動降級成僅譯文），以及時間軸是在譯文上做第二次插值、誤差比「翻譯前」大。</translation>
    </message>
    <message>
        <source>先跑时长短的，让第一个成品尽早出来——几十个视频里混着一个长片时，这一档能避免开局就卡住。探测不到时长的条目排在最后。</source>
        <translation>先跑時長短的，讓第一個成品盡早出來——幾十個影片裡混著一個長片時，這一檔能避免開局就卡住。探測不到時長的條目排在最後。</translation>
    </message>
    <message>
        <source>光标在编辑框里时让给文本框</source>
        <translation>游標在編輯框裡時讓給文字框</translation>
    </message>
    <message>
        <source>全不选</source>
        <translation>全不選</translation>
    </message>
    <message>
        <source>全屏预览</source>
        <translation>全螢幕預覽</translation>
    </message>
    <message>
        <source>全程在本机离线完成，音频不会上传。</source>
        <translation>全程在本機離線完成，音訊不會上傳。</translation>
    </message>
    <message>
        <source>全选</source>
        <translation>全選</translation>
    </message>
    <message>
        <source>全部</source>
        <translation>全部</translation>
    </message>
    <message>
        <source>全部替换</source>
        <translation>全部取代</translation>
    </message>
    <message>
        <source>全部：已完成 %1$@ / %2$@</source>
        <translation>全部：已完成 %1$@ / %2$@</translation>
    </message>
    <message>
        <source>共 %1$@ 个视频</source>
        <translation>共 %1$@ 個影片</translation>
    </message>
    <message>
        <source>共 %1$@ 处，在 %2$@ 条字幕里；当前第 %3$@ 条的原文</source>
        <translation>共 %1$@ 處，在 %2$@ 條字幕裡；目前第 %3$@ 條的原文</translation>
    </message>
    <message>
        <source>共 %1$@ 处，在 %2$@ 条字幕里；当前第 %3$@ 条的译文</source>
        <translation>共 %1$@ 處，在 %2$@ 條字幕裡；目前第 %3$@ 條的譯文</translation>
    </message>
    <message>
        <source>共 %1$@ 条</source>
        <translation>共 %1$@ 條</translation>
    </message>
    <message>
        <source>共占用 %1$@</source>
        <translation>共佔用 %1$@</translation>
    </message>
    <message>
        <source>关于 Klemvo</source>
        <translation>關於 Klemvo</translation>
    </message>
    <message>
        <source>关掉之后只扫描所选文件夹根目录下的视频，子目录里的一概不进列表。改动会立刻触发一次重新扫描。</source>
        <translation>關掉之後只掃描所選資料夾根目錄下的影片，子目錄裡的一概不進清單。改動會立刻觸發一次重新掃描。</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>關閉</translation>
    </message>
    <message>
        <source>关闭弹窗 / 退出全屏预览</source>
        <translation>關閉彈窗 / 結束全螢幕預覽</translation>
    </message>
    <message>
        <source>关闭时原始文件留在「%1$@」原地不动。移动只在转换成功、且输出文件确实存在且非空之后才发生；重名自动递增编号，**绝不覆盖已有文件**。任何情况下都不会删除你的原始文件。</source>
        <translation>關閉時原始檔案留在「%1$@」原地不動。移動只在轉換成功、且輸出檔案確實存在且非空之後才發生；重名自動遞增編號，**絕不覆蓋已有檔案**。任何情況下都不會刪除你的原始檔案。</translation>
    </message>
    <message>
        <source>关闭预览窗，视频回到主窗口</source>
        <translation>關閉預覽窗，影片回到主視窗</translation>
    </message>
    <message>
        <source>关：删除一段后原地留空，不会自动贴齐；拖动分割点时会磁吸对齐附近的点</source>
        <translation>關：刪除一段後原地留空，不會自動貼齊；拖動分割點時會磁吸對齊附近的點</translation>
    </message>
    <message>
        <source>其中 %1$@ 个与源封装相同且所有轨都保留，输出内容跟源文件一致</source>
        <translation>其中 %1$@ 個與源封裝相同且所有軌都保留，輸出內容跟來源檔案一致</translation>
    </message>
    <message>
        <source>其中 %1$@ 个在当前设置下码率过低或压不下去，点「导出」时会再确认一次</source>
        <translation>其中 %1$@ 個在目前設定下位元率過低或壓不下去，點「匯出」時會再確認一次</translation>
    </message>
    <message>
        <source>其中 %1$@ 个缺字幕，会先识别语音</source>
        <translation>其中 %1$@ 個缺字幕，會先辨識語音</translation>
    </message>
    <message>
        <source>其中 **%1$@ 个视频的字幕看起来已经是目标语言**，会直接跳过翻译、一个字符都不花（比不扣除少算了约 %2$@ 字符）。这是本机检测的结论，真跑时会再判一次，**个别条目可能出入**。</source>
        <translation>其中 **%1$@ 個影片的字幕看起來已經是目標語言**，會直接跳過翻譯、一個字元都不花（比不扣除少算了約 %2$@ 字元）。這是本機檢測的結論，真跑時會再判一次，**個別條目可能出入**。</translation>
    </message>
    <message>
        <source>其他</source>
        <translation>其他</translation>
    </message>
    <message>
        <source>其余内容照常处理；把这几段的时间行修好后再跑一遍，就能补上。</source>
        <translation>其餘內容照常處理；把這幾段的時間行修好後再跑一遍，就能補上。</translation>
    </message>
    <message>
        <source>兼容性最广</source>
        <translation>相容性最廣</translation>
    </message>
    <message>
        <source>内嵌字幕轨提取出来是空的，没有可用的字幕内容</source>
        <translation>內嵌字幕軌擷取出來是空的，沒有可用的字幕內容</translation>
    </message>
    <message>
        <source>内嵌文本</source>
        <translation>內嵌文字</translation>
    </message>
    <message>
        <source>内置思源黑体</source>
        <translation>內建思源黑體</translation>
    </message>
    <message>
        <source>内置转写与离线翻译组件</source>
        <translation>內建轉錄與離線翻譯組件</translation>
    </message>
    <message>
        <source>再分句、合句时按这个字数判断长短，数值越小切得越碎。</source>
        <translation>再分句、合句時按這個字數判斷長短，數值越小切得越碎。</translation>
    </message>
    <message>
        <source>再次分句</source>
        <translation>再次分句</translation>
    </message>
    <message>
        <source>再点一次收起</source>
        <translation>再點一次收起</translation>
    </message>
    <message>
        <source>写入导出文件失败</source>
        <translation>寫入匯出檔案失敗</translation>
    </message>
    <message>
        <source>写出</source>
        <translation>寫出</translation>
    </message>
    <message>
        <source>决定**翻不翻译**、以及**烧进画面的是什么**：「仅原文」不翻译、不花额度；「仅译文」「双语」会翻译。</source>
        <translation>決定**翻不翻譯**、以及**燒進畫面的是甚麼**：「僅原文」不翻譯、不花額度；「僅譯文」「雙語」會翻譯。</translation>
    </message>
    <message>
        <source>准备中…</source>
        <translation>準備中…</translation>
    </message>
    <message>
        <source>准备视频中</source>
        <translation>準備影片中</translation>
    </message>
    <message>
        <source>准确率最高，速度明显慢，需要 12 GB 以上内存</source>
        <translation>準確率最高，速度明顯慢，需要 12 GB 以上記憶體</translation>
    </message>
    <message>
        <source>分割</source>
        <translation>分割</translation>
    </message>
    <message>
        <source>分步</source>
        <translation>分步</translation>
    </message>
    <message>
        <source>分辨率</source>
        <translation>解析度</translation>
    </message>
    <message>
        <source>分辨率和帧率三档都保持原样，不提供码率数字输入框。画质档不进成品文件名，改完之后已压好的成品仍算「已完成」，要按新档重出请用「重新压制选中项」。</source>
        <translation>解析度和影格率三檔都保持原樣，不提供位元率數字輸入框。畫質檔不進成品檔名，改完之後已壓好的成品仍算「已完成」，要按新檔重出請用「重新壓制選取項」。</translation>
    </message>
    <message>
        <source>分辨率将降低（%1$@p → %2$@p）</source>
        <translation>解析度將降低（%1$@p → %2$@p）</translation>
    </message>
    <message>
        <source>分钟和秒不能超过 59</source>
        <translation>分鐘和秒不能超過 59</translation>
    </message>
    <message>
        <source>切换到「%1$@」布局</source>
        <translation>切換到「%1$@」佈局</translation>
    </message>
    <message>
        <source>切换后立即生效，不需要重启。界面会重建一次，正在编辑但没提交的输入框内容会被清掉，已导入的文件和字幕数据不受影响。「跟随系统」采用桌面环境的语言；文件选择框、系统通知这些由桌面环境提供的窗口始终跟随系统语言，不受这里影响。</source>
        <translation>切換後立即生效，不需要重啓。介面會重建一次，正在編輯但沒提交的輸入框內容會被清掉，已匯入的檔案和字幕資料不受影響。「跟隨系統」採用桌面環境的語言；檔案選擇框、系統通知這些由桌面環境提供的視窗始終跟隨系統語言，不受這裡影響。</translation>
    </message>
    <message>
        <source>切换断句档位</source>
        <translation>切換斷句檔位</translation>
    </message>
    <message>
        <source>切换档位会按原始识别结果重新切分，已经手动改过的文字会被覆盖</source>
        <translation>切換檔位會按原始辨識結果重新切分，已經手動改過的文字會被覆蓋</translation>
    </message>
    <message>
        <source>切换紧凑或舒展布局</source>
        <translation>切換緊湊或舒展佈局</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>刪除</translation>
    </message>
    <message>
        <source>删除「%1$@」？</source>
        <translation>刪除「%1$@」？</translation>
    </message>
    <message>
        <source>删除后再用到时会重新下载。</source>
        <translation>刪除後再用到時會重新下載。</translation>
    </message>
    <message>
        <source>删除后自动贴齐</source>
        <translation>刪除後自動貼齊</translation>
    </message>
    <message>
        <source>删除字幕</source>
        <translation>刪除字幕</translation>
    </message>
    <message>
        <source>删除此行</source>
        <translation>刪除此行</translation>
    </message>
    <message>
        <source>删除片段</source>
        <translation>刪除片段</translation>
    </message>
    <message>
        <source>删除这个预设</source>
        <translation>刪除這個預設</translation>
    </message>
    <message>
        <source>删除选中的片段</source>
        <translation>刪除選取的片段</translation>
    </message>
    <message>
        <source>刷新模型列表</source>
        <translation>重新整理模型清單</translation>
    </message>
    <message>
        <source>前进 1 秒</source>
        <translation>前進 1 秒</translation>
    </message>
    <message>
        <source>前进 3 秒</source>
        <translation>前進 3 秒</translation>
    </message>
    <message>
        <source>剪贴板里有 %1$@ 段内容读不成字幕，没有粘贴</source>
        <translation>剪貼簿裡有 %1$@ 段內容讀不成字幕，沒有貼上</translation>
    </message>
    <message>
        <source>剪贴板里的字幕一段也读不成（时间行读不出来），没有粘贴</source>
        <translation>剪貼簿裡的字幕一段也讀不成（時間行讀不出來），沒有貼上</translation>
    </message>
    <message>
        <source>剪辑</source>
        <translation>剪輯</translation>
    </message>
    <message>
        <source>剪辑 + 字幕烧录 → %1$@</source>
        <translation>剪輯 + 字幕燒錄 → %1$@</translation>
    </message>
    <message>
        <source>剪辑后 %1$@ · 已删除 %2$@ 段</source>
        <translation>剪輯後 %1$@ · 已刪除 %2$@ 段</translation>
    </message>
    <message>
        <source>剪辑后没有保留任何片段，无法导出</source>
        <translation>剪輯後沒有保留任何片段，無法匯出</translation>
    </message>
    <message>
        <source>剪辑导出 → %1$@</source>
        <translation>剪輯匯出 → %1$@</translation>
    </message>
    <message>
        <source>加入</source>
        <translation>加入</translation>
    </message>
    <message>
        <source>加入视频…</source>
        <translation>加入影片…</translation>
    </message>
    <message>
        <source>加入队列并立即开始</source>
        <translation>加加入佇列列並立即開始</translation>
    </message>
    <message>
        <source>加选 / 取消选中单个文件</source>
        <translation>加選 / 取消選取單個檔案</translation>
    </message>
    <message>
        <source>勾上：生成字幕后按当前样式压进画面。不勾：**只产出字幕文件**，之后可以再回来压制。</source>
        <translation>勾上：產生字幕後按目前樣式壓進畫面。不勾：**只產出字幕檔案**，之後可以再回來壓制。</translation>
    </message>
    <message>
        <source>勾选要保留的音轨，未勾选的不会写入输出文件</source>
        <translation>勾選要保留的音軌，未勾選的不會寫入輸出檔案</translation>
    </message>
    <message>
        <source>勾选项里没有%1$@素材，这里画的是占位底板——字号和位置照样看得准，画面内容不代表成品。</source>
        <translation>勾選項裡沒有%1$@素材，這裡畫的是佔位底板——字級和位置照樣看得准，畫面內容不代表成品。</translation>
    </message>
    <message>
        <source>包含子文件夹</source>
        <translation>包含子資料夾</translation>
    </message>
    <message>
        <source>匈牙利语</source>
        <translation>匈牙利語</translation>
    </message>
    <message>
        <source>区分大小写</source>
        <translation>區分大小寫</translation>
    </message>
    <message>
        <source>单条超过 %1$@ 个字</source>
        <translation>單條超過 %1$@ 個字</translation>
    </message>
    <message>
        <source>单条过长</source>
        <translation>單條過長</translation>
    </message>
    <message>
        <source>压制</source>
        <translation>壓制</translation>
    </message>
    <message>
        <source>压制中…</source>
        <translation>壓制中…</translation>
    </message>
    <message>
        <source>压制并导出</source>
        <translation>壓制並匯出</translation>
    </message>
    <message>
        <source>压制是整条链里唯一按视频时长走的重活，只想要字幕文件时不勾能省几十倍时间。</source>
        <translation>壓制是整條鏈裡唯一按影片時長走的重活，只想要字幕檔案時不勾能省幾十倍時間。</translation>
    </message>
    <message>
        <source>压制是重新编码，容器由这里决定。「跟随原文件」只在 MP4 / MOV / M4V 上生效——其余容器（MKV / AVI / WebM 等）一律按 MP4 输出并在条目上标注。</source>
        <translation>壓制是重新編碼，容器由這裡決定。「跟隨原始檔案」只在 MP4 / MOV / M4V 上生效——其餘容器（MKV / AVI / WebM 等）一律按 MP4 輸出並在條目上標注。</translation>
    </message>
    <message>
        <source>压制用的字幕「%1$@」里有 %2$@ 条字幕的结束时间早于开始时间，已略去，没有压进视频。</source>
        <translation>壓制用的字幕「%1$@」裡有 %2$@ 條字幕的結束時間早於開始時間，已略去，沒有壓進影片。</translation>
    </message>
    <message>
        <source>压制用的字幕「%1$@」里有 %2$@ 段内容读不成字幕（时间行读不出来，或上面没有时间行），没有压进视频。</source>
        <translation>壓制用的字幕「%1$@」裡有 %2$@ 段內容讀不成字幕（時間行讀不出來，或上面沒有時間行），沒有壓進影片。</translation>
    </message>
    <message>
        <source>压制视频</source>
        <translation>壓制影片</translation>
    </message>
    <message>
        <source>压制进视频</source>
        <translation>壓制進影片</translation>
    </message>
    <message>
        <source>压制进视频（烧入%1$@）</source>
        <translation>壓制進影片（燒入%1$@）</translation>
    </message>
    <message>
        <source>压缩</source>
        <translation>壓縮</translation>
    </message>
    <message>
        <source>压缩 → %1$@ · %2$@ · %3$@ kbps</source>
        <translation>壓縮 → %1$@ · %2$@ · %3$@ kbps</translation>
    </message>
    <message>
        <source>压缩到不大于 %1$@ MB → %2$@%3$@</source>
        <translation>壓縮到不大於 %1$@ MB → %2$@%3$@</translation>
    </message>
    <message>
        <source>压缩到原始体积的 %1$@%% → %2$@%3$@</source>
        <translation>壓縮到原始大小的 %1$@%% → %2$@%3$@</translation>
    </message>
    <message>
        <source>压缩后的文件没有比原文件小，已放弃这次输出</source>
        <translation>壓縮後的檔案沒有比原始檔案小，已放棄這次輸出</translation>
    </message>
    <message>
        <source>压缩比例需要在 %1$@%% 到 %2$@%% 之间</source>
        <translation>壓縮比例需要在 %1$@%% 到 %2$@%% 之間</translation>
    </message>
    <message>
        <source>压缩目标</source>
        <translation>壓縮目標</translation>
    </message>
    <message>
        <source>原始</source>
        <translation>原始</translation>
    </message>
    <message>
        <source>原始 %1$@ → 预计 %2$@</source>
        <translation>原始 %1$@ → 預計 %2$@</translation>
    </message>
    <message>
        <source>原始分辨率</source>
        <translation>原始解析度</translation>
    </message>
    <message>
        <source>原始合计 %1$@ → 预计 %2$@</source>
        <translation>原始合計 %1$@ → 預計 %2$@</translation>
    </message>
    <message>
        <source>原始字幕「%1$@」里有 %2$@ 条字幕的结束时间早于开始时间，已略去，不在做出来的字幕和视频里。</source>
        <translation>原始字幕「%1$@」裡有 %2$@ 條字幕的結束時間早於開始時間，已略去，不在做出來的字幕和影片裡。</translation>
    </message>
    <message>
        <source>原始字幕「%1$@」里有 %2$@ 段内容读不成字幕（时间行读不出来，或上面没有时间行），没有翻译，也不在做出来的字幕和视频里。</source>
        <translation>原始字幕「%1$@」裡有 %2$@ 段內容讀不成字幕（時間行讀不出來，或上面沒有時間行），沒有翻譯，也不在做出來的字幕和影片裡。</translation>
    </message>
    <message>
        <source>原始字幕里有 %1$@ 段读不成字幕，条数和字符数都没算它们，处理时也会略过</source>
        <translation>原始字幕裡有 %1$@ 段讀不成字幕，條數和字元數都沒算它們，處理時也會略過</translation>
    </message>
    <message>
        <source>原始字幕里有 **%1$@ 段读不成字幕**（%2$@），它们不会翻译，也不会压进视频；跑完后条目上会标出是哪个文件。想补上，先把这几段的时间行修好。</source>
        <translation>原始字幕裡有 **%1$@ 段讀不成字幕**（%2$@），它們不會翻譯，也不會壓進影片；跑完後條目上會標出是哪個檔案。想補上，先把這幾段的時間行修好。</translation>
    </message>
    <message>
        <source>原始文件</source>
        <translation>原始檔案</translation>
    </message>
    <message>
        <source>原始文件已移到「%1$@/%2$@」</source>
        <translation>原始檔案已移到「%1$@/%2$@」</translation>
    </message>
    <message>
        <source>原始码率</source>
        <translation>原始位元率</translation>
    </message>
    <message>
        <source>原始音轨</source>
        <translation>原始音軌</translation>
    </message>
    <message>
        <source>原文</source>
        <translation>原文</translation>
    </message>
    <message>
        <source>原文 + %1$@ 双语</source>
        <translation>原文 + %1$@ 雙語</translation>
    </message>
    <message>
        <source>原文 SRT</source>
        <translation>原文 SRT</translation>
    </message>
    <message>
        <source>原文 TXT</source>
        <translation>原文 TXT</translation>
    </message>
    <message>
        <source>原文件 %1$@ 已经在 %2$@ 的上限以内，不用压缩：只改分辨率，按它原来的码率重新编码</source>
        <translation>原始檔案 %1$@ 已經在 %2$@ 的上限以內，不用壓縮：只改解析度，按它原來的位元率重新編碼</translation>
    </message>
    <message>
        <source>原文件 %1$@ 已经在 %2$@ 的上限以内，不用压缩：它不是 %3$@ + AAC，按它原来的码率重新编码成 %3$@，不超过上限</source>
        <translation>原始檔案 %1$@ 已經在 %2$@ 的上限以內，不用壓縮：它不是 %3$@ + AAC，按它原來的位元率重新編碼成 %3$@，不超過上限</translation>
    </message>
    <message>
        <source>原文件 %1$@ 已经在 %2$@ 的上限以内，不用压缩：音视频流原样复制，大小不变</source>
        <translation>原始檔案 %1$@ 已經在 %2$@ 的上限以內，不用壓縮：影音流原樣複製，大小不變</translation>
    </message>
    <message>
        <source>原文件 %1$@ 已经在 %2$@ 的上限以内，不用压缩；重新编码到最低码率也会比它大，所以跳过</source>
        <translation>原始檔案 %1$@ 已經在 %2$@ 的上限以內，不用壓縮；重新編碼到最低位元率也會比它大，所以跳過</translation>
    </message>
    <message>
        <source>原文已是 %1$@，未翻译</source>
        <translation>原文已是 %1$@，未翻譯</translation>
    </message>
    <message>
        <source>原文拆成了 %1$@ 行，译文拆成了 %2$@ 行，两边行数必须一致</source>
        <translation>原文拆成了 %1$@ 行，譯文拆成了 %2$@ 行，兩邊行數必須一致</translation>
    </message>
    <message>
        <source>原文本来就是目标语言的视频会自动跳过翻译，行内标「原文已是 …，未翻译」。</source>
        <translation>原文字來就是目標語言的影片會自動跳過翻譯，行內標「原文已是 …，未翻譯」。</translation>
    </message>
    <message>
        <source>原时长 %1$.2f 秒</source>
        <translation>原時長 %1$.2f 秒</translation>
    </message>
    <message>
        <source>原样</source>
        <translation>原樣</translation>
    </message>
    <message>
        <source>原样提取</source>
        <translation>原樣擷取</translation>
    </message>
    <message>
        <source>原样提取按各自的源编码出扩展名，这一批会产出 %1$@ 多种文件</source>
        <translation>原樣擷取按各自的源編碼出副檔名，這一批會產出 %1$@ 多種檔案</translation>
    </message>
    <message>
        <source>原片</source>
        <translation>原片</translation>
    </message>
    <message>
        <source>原视频所在目录</source>
        <translation>原影片所在目錄</translation>
    </message>
    <message>
        <source>去「转换」Tab</source>
        <translation>去「轉換」Tab</translation>
    </message>
    <message>
        <source>去设置…</source>
        <translation>去設定…</translation>
    </message>
    <message>
        <source>及其子文件夹</source>
        <translation>及其子資料夾</translation>
    </message>
    <message>
        <source>双语 SRT（原上译下）</source>
        <translation>雙語 SRT（原上譯下）</translation>
    </message>
    <message>
        <source>双语 SRT（译上原下）</source>
        <translation>雙語 SRT（譯上原下）</translation>
    </message>
    <message>
        <source>双语 TXT（原上译下）</source>
        <translation>雙語 TXT（原上譯下）</translation>
    </message>
    <message>
        <source>双语 TXT（译上原下）</source>
        <translation>雙語 TXT（譯上原下）</translation>
    </message>
    <message>
        <source>双语在「翻译后」下不可用，已降级为仅译文</source>
        <translation>雙語在「翻譯後」下不可用，已降級為僅譯文</translation>
    </message>
    <message>
        <source>双语形态每条字幕是「原文在上、译文在下」两行，会按画面宽度自动换行；统一样式对所有勾选的视频生效。</source>
        <translation>雙語形態每條字幕是「原文在上、譯文在下」兩行，會按畫面寬度自動換行；統一樣式對所有勾選的影片生效。</translation>
    </message>
    <message>
        <source>双语（原上译下）</source>
        <translation>雙語（原上譯下）</translation>
    </message>
    <message>
        <source>双语（译上原下）</source>
        <translation>雙語（譯上原下）</translation>
    </message>
    <message>
        <source>反过来：容器里有文本字幕轨就用它，没有才回退到同名 .srt。适合旁边那份 .srt 质量不如内嵌轨的素材。</source>
        <translation>反過來：容器裡有文字字幕軌就用它，沒有才回退到同名 .srt。適合旁邊那份 .srt 品質不如內嵌軌的素材。</translation>
    </message>
    <message>
        <source>发现 %1$@ 个文件正在写入，等写完后处理</source>
        <translation>發現 %1$@ 個檔案正在寫入，等寫完後處理</translation>
    </message>
    <message>
        <source>发现新版本 %1$@（当前版本 %2$@）。要打开下载页面吗？</source>
        <translation>發現新版本 %1$@（目前版本 %2$@）。要開啟下載頁面嗎？</translation>
    </message>
    <message>
        <source>取不到画面</source>
        <translation>取不到畫面</translation>
    </message>
    <message>
        <source>取不到画面：%1$@</source>
        <translation>取不到畫面：%1$@</translation>
    </message>
    <message>
        <source>取当前</source>
        <translation>取目前</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>取消下载</source>
        <translation>取消下載</translation>
    </message>
    <message>
        <source>取消勾选后这条音轨不会写入输出文件</source>
        <translation>取消勾選後這條音軌不會寫入輸出檔案</translation>
    </message>
    <message>
        <source>取消后回到未选择文件夹的状态</source>
        <translation>取消後回到未選擇資料夾的狀態</translation>
    </message>
    <message>
        <source>取消扫描</source>
        <translation>取消掃描</translation>
    </message>
    <message>
        <source>取消标记</source>
        <translation>取消標記</translation>
    </message>
    <message>
        <source>取消选中此行</source>
        <translation>取消選取此行</translation>
    </message>
    <message>
        <source>取消选择</source>
        <translation>取消選擇</translation>
    </message>
    <message>
        <source>变速播放</source>
        <translation>變速播放</translation>
    </message>
    <message>
        <source>另外还有 %1$@ 个文件。</source>
        <translation>另外還有 %1$@ 個檔案。</translation>
    </message>
    <message>
        <source>只保留标记为默认的那条音轨；没有任何一条标默认时取第一条</source>
        <translation>只保留標記為預設的那條音軌；沒有任何一條標預設時取第一條</translation>
    </message>
    <message>
        <source>只保留默认音轨</source>
        <translation>只保留預設音軌</translation>
    </message>
    <message>
        <source>只在「转换」Tab；光标在输入框里时让给输入框</source>
        <translation>只在「轉換」Tab；游標在輸入框裡時讓給輸入框</translation>
    </message>
    <message>
        <source>只在同一个视频**既有同名 .srt、又有内嵌文本字幕轨**时才起作用；只有一种来源时两档结果一样。图形字幕（PGS / VobSub）不算文本轨，任何档下都当作没有字幕。</source>
        <translation>只在同一個影片**既有同名 .srt、又有內嵌文字字幕軌**時才起作用；只有一種來源時兩檔結果一樣。圖形字幕（PGS / VobSub）不算文字軌，任何檔下都當作沒有字幕。</translation>
    </message>
    <message>
        <source>只在选中文件夹时生效；关掉则只收文件夹根目录下的视频，不往子目录里找</source>
        <translation>只在選取資料夾時生效；關掉則只收資料夾根目錄下的影片，不往子目錄裡找</translation>
    </message>
    <message>
        <source>只在选中的 %1$@ 行里查找</source>
        <translation>只在選取的 %1$@ 行裡尋找</translation>
    </message>
    <message>
        <source>只在选中的行里查找</source>
        <translation>只在選取的行裡尋找</translation>
    </message>
    <message>
        <source>只对这次打开 App 有效，重开就恢复抽检</source>
        <translation>只對這次開啟 App 有效，重開就恢復抽檢</translation>
    </message>
    <message>
        <source>只导出一段（不重新编码）</source>
        <translation>只匯出一段（不重新編碼）</translation>
    </message>
    <message>
        <source>只导出了一部分的字幕</source>
        <translation>只匯出了一部分的字幕</translation>
    </message>
    <message>
        <source>只影响列表显示，不影响导出和烧录</source>
        <translation>只影響清單顯示，不影響匯出和燒錄</translation>
    </message>
    <message>
        <source>只影响显示和导出，关掉即恢复原文</source>
        <translation>只影響顯示和匯出，關掉即恢復原文</translation>
    </message>
    <message>
        <source>只把缺字幕的视频识别成同名 SRT **写回源视频旁边**，不整理、不翻译、不压制。</source>
        <translation>只把缺字幕的影片辨識成同名 SRT **寫回源影片旁邊**，不整理、不翻譯、不壓制。</translation>
    </message>
    <message>
        <source>只把这一段拷贝出来，画面和音频一个字节都不重新编码。起点会自动对齐到最近的关键帧。</source>
        <translation>只把這一段拷貝出來，畫面和音訊一個位元組都不重新編碼。起點會自動對齊到最近的關鍵影格。</translation>
    </message>
    <message>
        <source>只报告问题，不修改字幕。重叠可以在「时间轴」里修复。</source>
        <translation>只報告問題，不修改字幕。重疊可以在「時間軸」裡修復。</translation>
    </message>
    <message>
        <source>只改**跑的先后**，不改列表的显示顺序——列表按文件名排是你找东西的依据。跑批中途改不了（要改先停下来）。</source>
        <translation>只改**跑的先後**，不改清單的顯示順序——清單按檔名排是你找東西的依據。跑批中途改不了（要改先停下來）。</translation>
    </message>
    <message>
        <source>只改字形、不改惯用语：简繁字形照着换，用词维持原样。本机瞬时完成，不花钱。</source>
        <translation>只改字形、不改慣用語：簡繁字形照著換，用詞維持原樣。本機瞬時完成，不花錢。</translation>
    </message>
    <message>
        <source>只有 %1$@ 条音轨，没有第 %2$@ 条</source>
        <translation>只有 %1$@ 條音軌，沒有第 %2$@ 條</translation>
    </message>
    <message>
        <source>只看失败的</source>
        <translation>只看失敗的</translation>
    </message>
    <message>
        <source>只看无译文</source>
        <translation>只看無譯文</translation>
    </message>
    <message>
        <source>只看有译文</source>
        <translation>只看有譯文</translation>
    </message>
    <message>
        <source>只看有问题</source>
        <translation>只看有問題</translation>
    </message>
    <message>
        <source>只看标记</source>
        <translation>只看標記</translation>
    </message>
    <message>
        <source>只要音频 MP3</source>
        <translation>只要音訊 MP3</translation>
    </message>
    <message>
        <source>只识别缺字幕的</source>
        <translation>只辨識缺字幕的</translation>
    </message>
    <message>
        <source>只识别缺字幕的（%1$@ 个）：写回源视频旁边</source>
        <translation>只辨識缺字幕的（%1$@ 個）：寫回源影片旁邊</translation>
    </message>
    <message>
        <source>只转字形</source>
        <translation>只轉字形</translation>
    </message>
    <message>
        <source>只选中 1 行时可用</source>
        <translation>只選取 1 行時可用</translation>
    </message>
    <message>
        <source>只需下载一次，之后完全离线使用。模型存在本机，可以在「设置 ▸ 离线模型」里删除。</source>
        <translation>只需下載一次，之後完全離線使用。模型存在本機，可以在「設定 ▸ 離線模型」裡刪除。</translation>
    </message>
    <message>
        <source>可改分辨率、码率与编码格式。</source>
        <translation>可改解析度、位元率與編碼格式。</translation>
    </message>
    <message>
        <source>可用</source>
        <translation>可用</translation>
    </message>
    <message>
        <source>可用空间</source>
        <translation>可用空間</translation>
    </message>
    <message>
        <source>可用（TesselWhisper %1$@ 的 Hy-MT2 离线引擎）</source>
        <translation>可用（TesselWhisper %1$@ 的 Hy-MT2 離線引擎）</translation>
    </message>
    <message>
        <source>合并分割点</source>
        <translation>合併分割點</translation>
    </message>
    <message>
        <source>合并字幕</source>
        <translation>合併字幕</translation>
    </message>
    <message>
        <source>合并选中</source>
        <translation>合併選取</translation>
    </message>
    <message>
        <source>合并选中的行</source>
        <translation>合併選取的行</translation>
    </message>
    <message>
        <source>同名字幕读不到</source>
        <translation>同名字幕讀不到</translation>
    </message>
    <message>
        <source>同名字幕读不到，不做识别

视频旁边的「%1$@」读不到（%2$@）。识别结果要写的正是这个文件名，为了不覆盖它，这一条不做识别。让它能读以后重新扫描，就会直接采用它；或者把它挪走、改名后重新扫描。</source>
        <translation>同名字幕讀不到，不做辨識

影片旁邊的「%1$@」讀不到（%2$@）。辨識結果要寫的正是這個檔名，為了不覆蓋它，這一條不做辨識。讓它能讀以後重新掃描，就會直接採用它；或者把它挪走、改名後重新掃描。</translation>
    </message>
    <message>
        <source>同名文件不是批量字幕生成的，没有动它；要用这次的附加字幕替换它，点这一行的「替换…」（它会先移到回收站）。</source>
        <translation>同名檔案不是批次字幕產生的，沒有動它；要用這次的附加字幕取代它，點這一行的「取代…」（它會先移到垃圾桶）。</translation>
    </message>
    <message>
        <source>同样的黑色阴影，字换成暖黄。画面本身偏白（雪景、白墙、录屏）时比白字清楚。</source>
        <translation>同樣的黑色陰影，字換成暖黃。畫面本身偏白（雪景、白牆、螢幕錄影）時比白字清楚。</translation>
    </message>
    <message>
        <source>后退 1 秒</source>
        <translation>後退 1 秒</translation>
    </message>
    <message>
        <source>后退 3 秒</source>
        <translation>後退 3 秒</translation>
    </message>
    <message>
        <source>启用自动处理</source>
        <translation>啓用自動處理</translation>
    </message>
    <message>
        <source>命名不一致</source>
        <translation>命名不一致</translation>
    </message>
    <message>
        <source>唤起超时，TesselWhisper 没有响应</source>
        <translation>喚起超時，TesselWhisper 沒有響應</translation>
    </message>
    <message>
        <source>回到「批量字幕」选一个文件夹，扫描出来的条目会出现在这里</source>
        <translation>回到「批次字幕」選一個資料夾，掃描出來的條目會出現在這裡</translation>
    </message>
    <message>
        <source>回到「转换」只选中一个文件即可继续。</source>
        <translation>回到「轉換」只選取一個檔案即可繼續。</translation>
    </message>
    <message>
        <source>回到「还没选文件夹」的状态。只清列表，不会删除磁盘上已生成的字幕和视频。</source>
        <translation>回到「還沒選資料夾」的狀態。只清清單，不會刪除磁碟上已產生的字幕和影片。</translation>
    </message>
    <message>
        <source>回到首页</source>
        <translation>回到首頁</translation>
    </message>
    <message>
        <source>国内，注册门槛最低，个人开发者认证后有免费额度</source>
        <translation>國內，注冊門檻最低，個人開發者認證後有免費額度</translation>
    </message>
    <message>
        <source>在「转换设置」里点击「开始处理」，或多选文件后批量入队</source>
        <translation>在「轉換設定」裡按一下「開始處理」，或多選檔案後批次加入佇列</translation>
    </message>
    <message>
        <source>在列表里只看这些行</source>
        <translation>在清單裡只看這些行</translation>
    </message>
    <message>
        <source>在右侧点选一行字幕开始编辑</source>
        <translation>在右側點選一行字幕開始編輯</translation>
    </message>
    <message>
        <source>在播放头处分割</source>
        <translation>在播放頭處分割</translation>
    </message>
    <message>
        <source>在文件管理器中显示</source>
        <translation>在檔案管理員中顯示</translation>
    </message>
    <message>
        <source>在文件管理器里打开「%1$@」文件夹，把视频拖进去就会自动转换</source>
        <translation>在檔案管理員裡開啟「%1$@」資料夾，把影片拖進去就會自動轉換</translation>
    </message>
    <message>
        <source>在本机识别视频里的语音，生成字幕（离线，不上传）</source>
        <translation>在本機辨識影片裡的語音，產生字幕（離線，不上傳）</translation>
    </message>
    <message>
        <source>在独立窗口里显示视频，可拖到副屏</source>
        <translation>在獨立視窗裡顯示影片，可拖到副屏</translation>
    </message>
    <message>
        <source>在独立窗口里查看这一批的完整队列（可滚动、可拖大）</source>
        <translation>在獨立視窗裡查看這一批的完整佇列（可捲動、可拖大）</translation>
    </message>
    <message>
        <source>在系统默认应用中查看 %1$@ 完整法律文本</source>
        <translation>在系統預設應用中查看 %1$@ 完整法律文字</translation>
    </message>
    <message>
        <source>在要拆开的位置按 Enter 换行，每行成为一条字幕。有译文时，译文也要换成相同行数。</source>
        <translation>在要拆開的位置按 Enter 換行，每行成為一條字幕。有譯文時，譯文也要換成相同行數。</translation>
    </message>
    <message>
        <source>在设置的「状态」一节里看每个文件的失败原因</source>
        <translation>在設定的「狀態」一節裡看每個檔案的失敗原因</translation>
    </message>
    <message>
        <source>地道用词</source>
        <translation>地道用詞</translation>
    </message>
    <message>
        <source>均衡</source>
        <translation>均衡</translation>
    </message>
    <message>
        <source>填写这个翻译服务商需要的 API Key / APP ID</source>
        <translation>填寫這個翻譯服務商需要的 API Key / APP ID</translation>
    </message>
    <message>
        <source>处理中…</source>
        <translation>處理中…</translation>
    </message>
    <message>
        <source>处理完成 · 成功 %1$@ 个</source>
        <translation>處理完成 · 成功 %1$@ 個</translation>
    </message>
    <message>
        <source>处理完成 · 成功 %1$@ 个，失败 %2$@ 个</source>
        <translation>處理完成 · 成功 %1$@ 個，失敗 %2$@ 個</translation>
    </message>
    <message>
        <source>处理方式</source>
        <translation>處理方式</translation>
    </message>
    <message>
        <source>处理规则</source>
        <translation>處理規則</translation>
    </message>
    <message>
        <source>处理规则与输出</source>
        <translation>處理規則與輸出</translation>
    </message>
    <message>
        <source>处理顺序</source>
        <translation>處理順序</translation>
    </message>
    <message>
        <source>备注</source>
        <translation>備註</translation>
    </message>
    <message>
        <source>外观</source>
        <translation>外觀</translation>
    </message>
    <message>
        <source>外部</source>
        <translation>外部</translation>
    </message>
    <message>
        <source>多语增强引擎未就绪</source>
        <translation>多語增強引擎未就緒</translation>
    </message>
    <message>
        <source>多语增强模型加载失败。模型文件可能已损坏，请到「设置 ▸ 离线模型」删除后重新下载</source>
        <translation>多語增強模型載入失敗。模型檔案可能已損壞，請到「設定 ▸ 離線模型」刪除後重新下載</translation>
    </message>
    <message>
        <source>多语增强的语音检测组件创建失败</source>
        <translation>多語增強的語音檢測組件建立失敗</translation>
    </message>
    <message>
        <source>多语增强组件加载失败，请改用 whisper.cpp</source>
        <translation>多語增強組件載入失敗，請改用 whisper.cpp</translation>
    </message>
    <message>
        <source>多语增强组件版本不对，请重新安装 Klemvo</source>
        <translation>多語增強組件版本不對，請重新安裝 Klemvo</translation>
    </message>
    <message>
        <source>多语增强组件缺失，请重新安装 Klemvo</source>
        <translation>多語增強組件缺失，請重新安裝 Klemvo</translation>
    </message>
    <message>
        <source>多语增强（SenseVoice）</source>
        <translation>多語增強（SenseVoice）</translation>
    </message>
    <message>
        <source>多语增强（中/粤/英/日/韩）</source>
        <translation>多語增強（中/粵/英/日/韓）</translation>
    </message>
    <message>
        <source>大阪 第 4 天.mp4</source>
        <translation>大阪 第 4 天.mp4</translation>
    </message>
    <message>
        <source>失败</source>
        <translation>失敗</translation>
    </message>
    <message>
        <source>失败 %1$@</source>
        <translation>失敗 %1$@</translation>
    </message>
    <message>
        <source>失败的</source>
        <translation>失敗的</translation>
    </message>
    <message>
        <source>奈良 第 3 天.mp4</source>
        <translation>奈良 第 3 天.mp4</translation>
    </message>
    <message>
        <source>好</source>
        <translation>好</translation>
    </message>
    <message>
        <source>媒体信息还在读取中</source>
        <translation>媒體資訊還在讀取中</translation>
    </message>
    <message>
        <source>媒体信息还在读取中，请稍候再点一次。</source>
        <translation>媒體資訊還在讀取中，請稍候再點一次。</translation>
    </message>
    <message>
        <source>媒体探测程序没有给出结果就退出了（退出码 %1$@）</source>
        <translation>媒體探測程式沒有給出結果就結束了（結束碼 %1$@）</translation>
    </message>
    <message>
        <source>媒体探测程序的回答无法识别</source>
        <translation>媒體探測程式的回答無法辨識</translation>
    </message>
    <message>
        <source>媒体探测程序给出了空的结果</source>
        <translation>媒體探測程式給出了空的結果</translation>
    </message>
    <message>
        <source>媒体探测程序读取这个文件时意外终止（信号 %1$@）</source>
        <translation>媒體探測程式讀取這個檔案時意外終止（訊號 %1$@）</translation>
    </message>
    <message>
        <source>媒体探测程序读取这个文件超过 %1$@ 秒没有结果</source>
        <translation>媒體探測程式讀取這個檔案超過 %1$@ 秒沒有結果</translation>
    </message>
    <message>
        <source>媒体文件</source>
        <translation>媒體檔案</translation>
    </message>
    <message>
        <source>字为示例（真实字幕还没准备好）</source>
        <translation>字為示例（真實字幕還沒準備好）</translation>
    </message>
    <message>
        <source>字体</source>
        <translation>字型</translation>
    </message>
    <message>
        <source>字体与描边</source>
        <translation>字型與描邊</translation>
    </message>
    <message>
        <source>字体和描边在上方「样式」里设置</source>
        <translation>字型和描邊在上方「樣式」裡設定</translation>
    </message>
    <message>
        <source>字号</source>
        <translation>字級</translation>
    </message>
    <message>
        <source>字号 横 %1$@ / 竖 %2$@</source>
        <translation>字級 橫 %1$@ / 竪 %2$@</translation>
    </message>
    <message>
        <source>字号、位置、字体、描边是按画面比例渲染的，跟成品一致。确认之后整批一次跑完，中途不会再弹窗打断。</source>
        <translation>字級、位置、字型、描邊是按畫面比例渲染的，跟成品一致。確認之後整批一次跑完，中途不會再彈窗打斷。</translation>
    </message>
    <message>
        <source>字幕</source>
        <translation>字幕</translation>
    </message>
    <message>
        <source>字幕 → 视频，要正好选中一条</source>
        <translation>字幕 → 影片，要正好選取一條</translation>
    </message>
    <message>
        <source>字幕与视频对位</source>
        <translation>字幕與影片對位</translation>
    </message>
    <message>
        <source>字幕会按画面宽度自动换行，不需要另外设置阈值；统一样式对所有勾选的视频生效。</source>
        <translation>字幕會按畫面寬度自動換行，不需要另外設定閾值；統一樣式對所有勾選的影片生效。</translation>
    </message>
    <message>
        <source>字幕位置</source>
        <translation>字幕位置</translation>
    </message>
    <message>
        <source>字幕内容</source>
        <translation>字幕內容</translation>
    </message>
    <message>
        <source>字幕内容将发送至你选择的翻译服务商</source>
        <translation>字幕內容將發送至你選擇的翻譯服務商</translation>
    </message>
    <message>
        <source>字幕内容是「仅原文」：不翻译，不调用任何翻译服务。要翻译请在右侧「字幕内容」里换成译文或双语。</source>
        <translation>字幕內容是「僅原文」：不翻譯，不調用任何翻譯服務。要翻譯請在右側「字幕內容」裡換成譯文或雙語。</translation>
    </message>
    <message>
        <source>字幕列表</source>
        <translation>字幕清單</translation>
    </message>
    <message>
        <source>字幕合成失败</source>
        <translation>字幕合成失敗</translation>
    </message>
    <message>
        <source>字幕已就绪，待压制</source>
        <translation>字幕已就緒，待壓制</translation>
    </message>
    <message>
        <source>字幕已烧录进画面</source>
        <translation>字幕已燒錄進畫面</translation>
    </message>
    <message>
        <source>字幕已生成</source>
        <translation>字幕已產生</translation>
    </message>
    <message>
        <source>字幕当前的帧率</source>
        <translation>字幕目前的影格率</translation>
    </message>
    <message>
        <source>字幕形态</source>
        <translation>字幕形態</translation>
    </message>
    <message>
        <source>字幕改存到输出目录</source>
        <translation>字幕改存到輸出目錄</translation>
    </message>
    <message>
        <source>字幕文件</source>
        <translation>字幕檔案</translation>
    </message>
    <message>
        <source>字幕文件必定生成：压制也要用它。</source>
        <translation>字幕檔案必定產生：壓制也要用它。</translation>
    </message>
    <message>
        <source>字幕文件所在的文件夹在列入列表之后被移走或换成了别的文件夹，没有从中读取；请把视频和字幕重新加入列表</source>
        <translation>字幕檔案所在的資料夾在列入清單之後被移走或換成了別的資料夾，沒有從中讀取；請把影片和字幕重新加入清單</translation>
    </message>
    <message>
        <source>字幕文件所在的文件夹在处理期间被移走或替换，没有从中读取</source>
        <translation>字幕檔案所在的資料夾在處理期間被移走或取代，沒有從中讀取</translation>
    </message>
    <message>
        <source>字幕文件超过 DeepL SRT 上传上限（%1$@ 字节）</source>
        <translation>字幕檔案超過 DeepL SRT 上傳上限（%1$@ 位元組）</translation>
    </message>
    <message>
        <source>字幕文件（SRT）</source>
        <translation>字幕檔案（SRT）</translation>
    </message>
    <message>
        <source>字幕时长不足 0.5 秒，无法拆分</source>
        <translation>字幕時長不足 0.5 秒，無法拆分</translation>
    </message>
    <message>
        <source>字幕条数</source>
        <translation>字幕條數</translation>
    </message>
    <message>
        <source>字幕来源</source>
        <translation>字幕來源</translation>
    </message>
    <message>
        <source>字幕格式 %1$@ 无法无损放入 %2$@ 封装，请改选其他封装，或先去掉这条字幕轨</source>
        <translation>字幕格式 %1$@ 無法無損放入 %2$@ 封裝，請改選其他封裝，或先去掉這條字幕軌</translation>
    </message>
    <message>
        <source>字幕没地方存，识别没有开始（一秒算力没花）。

</source>
        <translation>字幕沒地方存，辨識沒有開始（一秒算力沒花）。

</translation>
    </message>
    <message>
        <source>字幕烧录 → %1$@</source>
        <translation>字幕燒錄 → %1$@</translation>
    </message>
    <message>
        <source>字幕生成成功但写入失败：%1$@

</source>
        <translation>字幕產生成功但寫入失敗：%1$@

</translation>
    </message>
    <message>
        <source>字幕统计 CSV</source>
        <translation>字幕統計 CSV</translation>
    </message>
    <message>
        <source>字幕质检</source>
        <translation>字幕質檢</translation>
    </message>
    <message>
        <source>字幕越往后偏差越大时，按帧率换算整条时间轴</source>
        <translation>字幕越往後偏差越大時，按影格率換算整條時間軸</translation>
    </message>
    <message>
        <source>字幕越往后偏差越大时，用它按帧率换算整条时间轴。</source>
        <translation>字幕越往後偏差越大時，用它按影格率換算整條時間軸。</translation>
    </message>
    <message>
        <source>字幕还没就绪（要先识别或提取），条数和字符数暂时算不出来</source>
        <translation>字幕還沒就緒（要先辨識或擷取），條數和字元數暫時算不出來</translation>
    </message>
    <message>
        <source>字符</source>
        <translation>字元</translation>
    </message>
    <message>
        <source>字符/秒</source>
        <translation>字元/秒</translation>
    </message>
    <message>
        <source>字符数</source>
        <translation>字元數</translation>
    </message>
    <message>
        <source>字符数按**送去翻译的原文**算，跟开跑前预估是同一个口径，可以直接对照。额度重试会重复发送，服务商那边的实际扣费可能更高。</source>
        <translation>字元數按**送去翻譯的原文**算，跟開跑前預估是同一個口徑，可以直接對照。額度重試會重複發送，服務商那邊的實際扣費可能更高。</translation>
    </message>
    <message>
        <source>存为预设</source>
        <translation>存為預設</translation>
    </message>
    <message>
        <source>存为预设…</source>
        <translation>存為預設…</translation>
    </message>
    <message>
        <source>它仍算「已完成」、不会自动重跑；要按新设置重出，选中后用「重新压制选中项」（只重烧，不重新翻译、不花翻译额度）。</source>
        <translation>它仍算「已完成」、不會自動重跑；要按新設定重出，選取後用「重新壓制選取項」（只重燒，不重新翻譯、不花翻譯額度）。</translation>
    </message>
    <message>
        <source>它是文件夹</source>
        <translation>它是資料夾</translation>
    </message>
    <message>
        <source>完成</source>
        <translation>完成</translation>
    </message>
    <message>
        <source>完成通知</source>
        <translation>完成通知</translation>
    </message>
    <message>
        <source>定位到当前播放位置那一行</source>
        <translation>定位到目前播放位置那一行</translation>
    </message>
    <message>
        <source>实时预览</source>
        <translation>實時預覽</translation>
    </message>
    <message>
        <source>实际起点 %1$@（比所选早 %2$@ 秒）· 成品约 %3$@</source>
        <translation>實際起點 %1$@（比所選早 %2$@ 秒）· 成品約 %3$@</translation>
    </message>
    <message>
        <source>容器不一致</source>
        <translation>容器不一致</translation>
    </message>
    <message>
        <source>容器格式</source>
        <translation>容器格式</translation>
    </message>
    <message>
        <source>密钥</source>
        <translation>金鑰</translation>
    </message>
    <message>
        <source>对调选中行的原文和译文</source>
        <translation>對調選取行的原文和譯文</translation>
    </message>
    <message>
        <source>导入</source>
        <translation>匯入</translation>
    </message>
    <message>
        <source>导入 SRT</source>
        <translation>匯入 SRT</translation>
    </message>
    <message>
        <source>导入 SRT、编辑和烧录字幕不受影响，一直免费。</source>
        <translation>匯入 SRT、編輯和燒錄字幕不受影響，一直免費。</translation>
    </message>
    <message>
        <source>导入一份 SRT 字幕文件开始编辑</source>
        <translation>匯入一份 SRT 字幕檔案開始編輯</translation>
    </message>
    <message>
        <source>导入后这里显示分辨率和时长</source>
        <translation>匯入後這裡顯示解析度和時長</translation>
    </message>
    <message>
        <source>导入失败：%1$@</source>
        <translation>匯入失敗：%1$@</translation>
    </message>
    <message>
        <source>导入字幕后可用：改字体和描边</source>
        <translation>匯入字幕後可用：改字型和描邊</translation>
    </message>
    <message>
        <source>导入字幕后这一整排才可用</source>
        <translation>匯入字幕後這一整排才可用</translation>
    </message>
    <message>
        <source>导入文件</source>
        <translation>匯入檔案</translation>
    </message>
    <message>
        <source>导入文件…</source>
        <translation>匯入檔案…</translation>
    </message>
    <message>
        <source>导入视频</source>
        <translation>匯入影片</translation>
    </message>
    <message>
        <source>导入视频后可用</source>
        <translation>匯入影片後可用</translation>
    </message>
    <message>
        <source>导入视频后可用：在本机识别视频里的语音，生成字幕</source>
        <translation>匯入影片後可用：在本機辨識影片裡的語音，產生字幕</translation>
    </message>
    <message>
        <source>导入视频后可用：在独立窗口里显示视频画面</source>
        <translation>匯入影片後可用：在獨立視窗裡顯示影片畫面</translation>
    </message>
    <message>
        <source>导入视频后可用：用 TesselWhisper 听写这个视频</source>
        <translation>匯入影片後可用：用 TesselWhisper 聽寫這個影片</translation>
    </message>
    <message>
        <source>导入视频后可用：隐藏顶栏，放大字幕编辑区</source>
        <translation>匯入影片後可用：隱藏頂欄，放大字幕編輯區</translation>
    </message>
    <message>
        <source>导入视频后，可以导入 SRT 或直接生成字幕，字幕条目会显示在这里</source>
        <translation>匯入影片後，可以匯入 SRT 或直接產生字幕，字幕條目會顯示在這裡</translation>
    </message>
    <message>
        <source>导入视频和字幕后可用：把字幕烧录进画面</source>
        <translation>匯入影片和字幕後可用：把字幕燒錄進畫面</translation>
    </message>
    <message>
        <source>导出 %1$@</source>
        <translation>匯出 %1$@</translation>
    </message>
    <message>
        <source>导出 %1$@ 个 %2$@</source>
        <translation>匯出 %1$@ 個 %2$@</translation>
    </message>
    <message>
        <source>导出 %1$@ 个%2$@</source>
        <translation>匯出 %1$@ 個%2$@</translation>
    </message>
    <message>
        <source>导出 MP3 / M4A / WAV / FLAC / ALAC，或原样提取源音轨不重新编码。</source>
        <translation>匯出 MP3 / M4A / WAV / FLAC / ALAC，或原樣擷取源音軌不重新編碼。</translation>
    </message>
    <message>
        <source>导出 SRT</source>
        <translation>匯出 SRT</translation>
    </message>
    <message>
        <source>导出会重新编码，不是无损裁剪</source>
        <translation>匯出會重新編碼，不是無損裁切</translation>
    </message>
    <message>
        <source>导出后又改过的剪辑</source>
        <translation>匯出後又改過的剪輯</translation>
    </message>
    <message>
        <source>导出后又改过的字幕</source>
        <translation>匯出後又改過的字幕</translation>
    </message>
    <message>
        <source>导出和烧录仍然用全部行</source>
        <translation>匯出和燒錄仍然用全部行</translation>
    </message>
    <message>
        <source>导出失败</source>
        <translation>匯出失敗</translation>
    </message>
    <message>
        <source>导出失败：%1$@</source>
        <translation>匯出失敗：%1$@</translation>
    </message>
    <message>
        <source>导出字幕</source>
        <translation>匯出字幕</translation>
    </message>
    <message>
        <source>导出字幕文件，不生成视频</source>
        <translation>匯出字幕檔案，不產生影片</translation>
    </message>
    <message>
        <source>导出已取消</source>
        <translation>匯出已取消</translation>
    </message>
    <message>
        <source>导出日志…</source>
        <translation>匯出日誌…</translation>
    </message>
    <message>
        <source>导出格式</source>
        <translation>匯出格式</translation>
    </message>
    <message>
        <source>导出的日志只保存在你选的位置，不会自动发给任何人。</source>
        <translation>匯出的日誌只儲存在你選的位置，不會自動發給任何人。</translation>
    </message>
    <message>
        <source>封装格式</source>
        <translation>封裝格式</translation>
    </message>
    <message>
        <source>将拆成 %1$@ 条字幕</source>
        <translation>將拆成 %1$@ 條字幕</translation>
    </message>
    <message>
        <source>将烧入画面：%1$@</source>
        <translation>將燒入畫面：%1$@</translation>
    </message>
    <message>
        <source>将生成：%1$@字幕文件</source>
        <translation>將產生：%1$@字幕檔案</translation>
    </message>
    <message>
        <source>小体积</source>
        <translation>小大小</translation>
    </message>
    <message>
        <source>尚未选择</source>
        <translation>尚未選擇</translation>
    </message>
    <message>
        <source>尺寸未知</source>
        <translation>尺寸未知</translation>
    </message>
    <message>
        <source>工作区</source>
        <translation>工作區</translation>
    </message>
    <message>
        <source>工作区「%1$@」已不存在或无法访问，自动处理已暂停；文件夹回来后会自动继续</source>
        <translation>工作區「%1$@」已不存在或無法存取，自動處理已暫停；資料夾回來後會自動繼續</translation>
    </message>
    <message>
        <source>工作区可以访问了，重新开始自动处理</source>
        <translation>工作區可以存取了，重新開始自動處理</translation>
    </message>
    <message>
        <source>工作区文件夹已不存在或无法访问，请重新选择工作区</source>
        <translation>工作區資料夾已不存在或無法存取，請重新選擇工作區</translation>
    </message>
    <message>
        <source>已交给队列处理：%1$@ 个</source>
        <translation>已交給佇列處理：%1$@ 個</translation>
    </message>
    <message>
        <source>已保存（尾号 %1$@）</source>
        <translation>已儲存（尾號 %1$@）</translation>
    </message>
    <message>
        <source>已停止 · 这一轮完成 %1$@ 个</source>
        <translation>已停止 · 這一輪完成 %1$@ 個</translation>
    </message>
    <message>
        <source>已加入队列…</source>
        <translation>已加加入佇列列…</translation>
    </message>
    <message>
        <source>已加入队列（%1$@ 个）</source>
        <translation>已加加入佇列列（%1$@ 個）</translation>
    </message>
    <message>
        <source>已加入队列（%1$@ 个）· 跳过 %2$@ 个</source>
        <translation>已加加入佇列列（%1$@ 個）· 跳過 %2$@ 個</translation>
    </message>
    <message>
        <source>已加入队列（%1$@ 个）· 跳过 %2$@ 个不兼容</source>
        <translation>已加加入佇列列（%1$@ 個）· 跳過 %2$@ 個不相容</translation>
    </message>
    <message>
        <source>已加入队列：%1$@</source>
        <translation>已加加入佇列列：%1$@</translation>
    </message>
    <message>
        <source>已加入队列：%1$@（%2$@）</source>
        <translation>已加加入佇列列：%1$@（%2$@）</translation>
    </message>
    <message>
        <source>已勾选 %1$@</source>
        <translation>已勾選 %1$@</translation>
    </message>
    <message>
        <source>已压缩</source>
        <translation>已壓縮</translation>
    </message>
    <message>
        <source>已取消</source>
        <translation>已取消</translation>
    </message>
    <message>
        <source>已取消，不会自动重试</source>
        <translation>已取消，不會自動重試</translation>
    </message>
    <message>
        <source>已回落 MP4</source>
        <translation>已回落 MP4</translation>
    </message>
    <message>
        <source>已处理</source>
        <translation>已處理</translation>
    </message>
    <message>
        <source>已完成</source>
        <translation>已完成</translation>
    </message>
    <message>
        <source>已完成 %1$@</source>
        <translation>已完成 %1$@</translation>
    </message>
    <message>
        <source>已就绪，待压制</source>
        <translation>已就緒，待壓制</translation>
    </message>
    <message>
        <source>已打开「%1$@」，另外 %2$@ 个文件已加入「转换」的文件列表。</source>
        <translation>已開啟「%1$@」，另外 %2$@ 個檔案已加入「轉換」的檔案清單。</translation>
    </message>
    <message>
        <source>已是最新版本（%1$@）。</source>
        <translation>已是最新版本（%1$@）。</translation>
    </message>
    <message>
        <source>已暂停</source>
        <translation>已暫停</translation>
    </message>
    <message>
        <source>已暂停。已完成的都保留着，点「继续」接着跑剩下的；这时候点「停止」也能直接结束这一批。</source>
        <translation>已暫停。已完成的都保留著，點「繼續」接著跑剩下的；這時候點「停止」也能直接結束這一批。</translation>
    </message>
    <message>
        <source>已替换 %1$@ 处，在 %2$@ 条字幕里</source>
        <translation>已取代 %1$@ 處，在 %2$@ 條字幕裡</translation>
    </message>
    <message>
        <source>已有同名字幕</source>
        <translation>已有同名字幕</translation>
    </message>
    <message>
        <source>已有字幕</source>
        <translation>已有字幕</translation>
    </message>
    <message>
        <source>已有字幕的</source>
        <translation>已有字幕的</translation>
    </message>
    <message>
        <source>已有字幕（内嵌）</source>
        <translation>已有字幕（內嵌）</translation>
    </message>
    <message>
        <source>已有成品是 %1$@，当前容器设置算出来的是 %2$@。</source>
        <translation>已有成品是 %1$@，目前容器設定算出來的是 %2$@。</translation>
    </message>
    <message>
        <source>已有成品是「%1$@」，当前设置算出来的是「%2$@」。</source>
        <translation>已有成品是「%1$@」，目前設定算出來的是「%2$@」。</translation>
    </message>
    <message>
        <source>已清空失败记录，将重新尝试这些文件</source>
        <translation>已清空失敗記錄，將重新嘗試這些檔案</translation>
    </message>
    <message>
        <source>已翻译</source>
        <translation>已翻譯</translation>
    </message>
    <message>
        <source>已翻译的</source>
        <translation>已翻譯的</translation>
    </message>
    <message>
        <source>已翻译，待压制</source>
        <translation>已翻譯，待壓制</translation>
    </message>
    <message>
        <source>已自动入队：压缩到 %1$@%% → %2$@</source>
        <translation>已自動加入佇列：壓縮到 %1$@%% → %2$@</translation>
    </message>
    <message>
        <source>已自动入队：压缩到 ≤%1$@ MB → %2$@</source>
        <translation>已自動加入佇列：壓縮到 ≤%1$@ MB → %2$@</translation>
    </message>
    <message>
        <source>已自动入队：无损直通 → %1$@</source>
        <translation>已自動加入佇列：無損直通 → %1$@</translation>
    </message>
    <message>
        <source>已调整 %1$@ 行的结束时间。改错了按 Ctrl+Z 撤销。</source>
        <translation>已調整 %1$@ 行的結束時間。改錯了按 Ctrl+Z 復原。</translation>
    </message>
    <message>
        <source>已调整 %1$@ 行；另有 %2$@ 行重叠太多，无法自动调整，请手动修改。</source>
        <translation>已調整 %1$@ 行；另有 %2$@ 行重疊太多，無法自動調整，請手動修改。</translation>
    </message>
    <message>
        <source>已跳过翻译</source>
        <translation>已跳過翻譯</translation>
    </message>
    <message>
        <source>已选 %1$@ 个文件（点一行切换上方预览）</source>
        <translation>已選 %1$@ 個檔案（點一行切換上方預覽）</translation>
    </message>
    <message>
        <source>已选 %1$@ 个文件，剪辑和字幕只能逐个处理</source>
        <translation>已選 %1$@ 個檔案，剪輯和字幕只能逐個處理</translation>
    </message>
    <message>
        <source>已选 %1$@ 条</source>
        <translation>已選 %1$@ 條</translation>
    </message>
    <message>
        <source>已选 · Backspace 删除</source>
        <translation>已選 · Backspace 刪除</translation>
    </message>
    <message>
        <source>已选中 %1$@ 条
单击其中一行可在此编辑</source>
        <translation>已選取 %1$@ 條
單擊其中一行可在此編輯</translation>
    </message>
    <message>
        <source>已阻止电脑闲置睡眠，可以走开（合盖仍会睡）</source>
        <translation>已阻止電腦閒置睡眠，可以走開（合蓋仍會睡）</translation>
    </message>
    <message>
        <source>布局</source>
        <translation>佈局</translation>
    </message>
    <message>
        <source>希腊语</source>
        <translation>希臘語</translation>
    </message>
    <message>
        <source>帧率</source>
        <translation>影格率</translation>
    </message>
    <message>
        <source>帧率要填 %1$@ 到 %2$@ 之间的数字</source>
        <translation>影格率要填 %1$@ 到 %2$@ 之間的數字</translation>
    </message>
    <message>
        <source>帧率转换</source>
        <translation>影格率轉換</translation>
    </message>
    <message>
        <source>帧率转换…</source>
        <translation>影格率轉換…</translation>
    </message>
    <message>
        <source>帮助</source>
        <translation>說明</translation>
    </message>
    <message>
        <source>常用</source>
        <translation>常用</translation>
    </message>
    <message>
        <source>平移后有 %1$@ 条字幕在视频结束（%2$@）之后才开始，播放时看不到</source>
        <translation>平移後有 %1$@ 條字幕在影片結束（%2$@）之後才開始，播放時看不到</translation>
    </message>
    <message>
        <source>平移方式</source>
        <translation>平移方式</translation>
    </message>
    <message>
        <source>平移时间</source>
        <translation>平移時間</translation>
    </message>
    <message>
        <source>平移时间…</source>
        <translation>平移時間…</translation>
    </message>
    <message>
        <source>平移目标</source>
        <translation>平移目標</translation>
    </message>
    <message>
        <source>并压制进视频，画面上是%1$@</source>
        <translation>並壓制進影片，畫面上是%1$@</translation>
    </message>
    <message>
        <source>底距 横 %1$@%% / 竖 %2$@%%</source>
        <translation>底距 橫 %1$@%% / 竪 %2$@%%</translation>
    </message>
    <message>
        <source>底部距离</source>
        <translation>底部距離</translation>
    </message>
    <message>
        <source>开启</source>
        <translation>開啓</translation>
    </message>
    <message>
        <source>开启后会先把「%1$@」里已有的视频全部处理一遍，之后持续监控新增文件。监控只在 Klemvo 运行期间有效，App 关闭期间新增的文件会在下次启动时补做。</source>
        <translation>開啓後會先把「%1$@」裡已有的影片全部處理一遍，之後持續監控新增檔案。監控只在 Klemvo 執行期間有效，App 關閉期間新增的檔案會在下次啓動時補做。</translation>
    </message>
    <message>
        <source>开启后可在画面上拖动字幕调整位置，期间播放控制条不响应点击</source>
        <translation>開啓後可在畫面上拖動字幕調整位置，期間播放控制條不響應按一下</translation>
    </message>
    <message>
        <source>开始</source>
        <translation>開始</translation>
    </message>
    <message>
        <source>开始压制并导出</source>
        <translation>開始壓制並匯出</translation>
    </message>
    <message>
        <source>开始处理</source>
        <translation>開始處理</translation>
    </message>
    <message>
        <source>开始处理（%1$@ 个）</source>
        <translation>開始處理（%1$@ 個）</translation>
    </message>
    <message>
        <source>开始时间要比结束时间早 0.05 秒以上</source>
        <translation>開始時間要比結束時間早 0.05 秒以上</translation>
    </message>
    <message>
        <source>开始时间，回车或点到别处提交</source>
        <translation>開始時間，回車或點到別處提交</translation>
    </message>
    <message>
        <source>开始生成</source>
        <translation>開始產生</translation>
    </message>
    <message>
        <source>开跑前看两眼样式</source>
        <translation>開跑前看兩眼樣式</translation>
    </message>
    <message>
        <source>开：删除一段后，后面的内容自动往前移，接口处不留空隙（也叫“波纹删除”）</source>
        <translation>開：刪除一段後，後面的內容自動往前移，介面處不留空隙（也叫「波紋刪除」）</translation>
    </message>
    <message>
        <source>弹窗里确认</source>
        <translation>彈窗裡確認</translation>
    </message>
    <message>
        <source>强制重新处理</source>
        <translation>強制重新處理</translation>
    </message>
    <message>
        <source>强制重新处理（%1$@ 个）：重新翻译，会再花额度</source>
        <translation>強制重新處理（%1$@ 個）：重新翻譯，會再花額度</translation>
    </message>
    <message>
        <source>当前 TesselWhisper 版本不支持离线翻译，请升级到 10.7 及以上</source>
        <translation>目前 TesselWhisper 版本不支援離線翻譯，請升級到 10.7 及以上</translation>
    </message>
    <message>
        <source>当前列表里没有短于这个时长的视频</source>
        <translation>目前清單裡沒有短於這個時長的影片</translation>
    </message>
    <message>
        <source>当前字幕会被丢弃，且无法撤销；磁盘上的字幕文件不受影响。</source>
        <translation>目前字幕會被丟棄，且無法復原；磁碟上的字幕檔案不受影響。</translation>
    </message>
    <message>
        <source>当前字幕形态是「仅原文」，这一批不调用翻译</source>
        <translation>目前字幕形態是「僅原文」，這一批不調用翻譯</translation>
    </message>
    <message>
        <source>当前字幕里的改动会丢失，且无法撤销。</source>
        <translation>目前字幕裡的改動會丟失，且無法復原。</translation>
    </message>
    <message>
        <source>当前字幕里的译文和标记会丢失，且无法撤销。</source>
        <translation>目前字幕裡的譯文和標記會丟失，且無法復原。</translation>
    </message>
    <message>
        <source>当前形态那一份是压制的输入，必定导出。额外勾选的份跟它同一次翻译产出，不额外花翻译额度，并且都在压制之前落盘。注意：额外导出的份用的是同一套配方文件名，所以切换字幕形态后会直接显示「已就绪，待压制」。</source>
        <translation>目前形態那一份是壓制的輸入，必定匯出。額外勾選的份跟它同一次翻譯產出，不額外花翻譯額度，並且都在壓制之前落盤。注意：額外匯出的份用的是同一套配方檔名，所以切換字幕形態後會直接顯示「已就緒，待壓制」。</translation>
    </message>
    <message>
        <source>当前文件的剪辑改动会跟字幕烧录合并到同一次导出</source>
        <translation>目前檔案的剪輯改動會跟字幕燒錄合併到同一次匯出</translation>
    </message>
    <message>
        <source>当前是双语形态，但断句时机是「翻译后」——这一批会按「仅译文」出</source>
        <translation>目前是雙語形態，但斷句時機是「翻譯後」——這一批會按「僅譯文」出</translation>
    </message>
    <message>
        <source>当前没有符合这个范围的字幕行</source>
        <translation>目前沒有符合這個範圍的字幕行</translation>
    </message>
    <message>
        <source>当前没有队列</source>
        <translation>目前沒有佇列</translation>
    </message>
    <message>
        <source>当前版本 %1$@</source>
        <translation>目前版本 %1$@</translation>
    </message>
    <message>
        <source>当前版本 %1$@（构建 %2$@）</source>
        <translation>目前版本 %1$@（建置 %2$@）</translation>
    </message>
    <message>
        <source>当前网络需要先登录认证（例如酒店或公共 Wi-Fi）。请在浏览器里完成认证后再点「重试」。</source>
        <translation>目前網路需要先登入認證（例如酒店或公共 Wi-Fi）。請在瀏覽器裡完成認證後再點「重試」。</translation>
    </message>
    <message>
        <source>当前视频格式暂不支持内置剪辑</source>
        <translation>目前影片格式暫不支援內建剪輯</translation>
    </message>
    <message>
        <source>当前视频格式暂不支持字幕预览与烧录</source>
        <translation>目前影片格式暫不支援字幕預覽與燒錄</translation>
    </message>
    <message>
        <source>当前视频流与 %1$@ 兼容，可直通</source>
        <translation>目前影片流與 %1$@ 相容，可直通</translation>
    </message>
    <message>
        <source>当前视频流与该封装不兼容</source>
        <translation>目前影片流與該封裝不相容</translation>
    </message>
    <message>
        <source>当前设置会自动记住：换文件、重开 App 都保持不变。右键自定义预设可以删除。</source>
        <translation>目前設定會自動記住：換檔案、重開 App 都保持不變。右鍵自訂預設可以刪除。</translation>
    </message>
    <message>
        <source>当前选中的「%1$@」还没有填写 API Key，请先在上方填好再点翻译</source>
        <translation>目前選取的「%1$@」還沒有填寫 API Key，請先在上方填好再點翻譯</translation>
    </message>
    <message>
        <source>当前选的是双语形态，「翻译后」下双语不可用（译文的切点跟原文对不上，上下行没法配对），这一批会按「仅译文」出。想要双语就把时机切回「翻译前」——形态选择还留着，切回去就恢复。</source>
        <translation>目前選的是雙語形態，「翻譯後」下雙語不可用（譯文的切點跟原文對不上，上下行沒法配對），這一批會按「僅譯文」出。想要雙語就把時機切回「翻譯前」——形態選擇還留著，切回去就恢復。</translation>
    </message>
    <message>
        <source>当前预设：%1$@</source>
        <translation>目前預設：%1$@</translation>
    </message>
    <message>
        <source>当前：%1$@</source>
        <translation>目前：%1$@</translation>
    </message>
    <message>
        <source>当前：%1$@ · %2$@。点击修改字体和描边</source>
        <translation>目前：%1$@ · %2$@。按一下修改字型和描邊</translation>
    </message>
    <message>
        <source>当前：准备中…</source>
        <translation>目前：準備中…</translation>
    </message>
    <message>
        <source>影响行数</source>
        <translation>影響行數</translation>
    </message>
    <message>
        <source>待处理</source>
        <translation>待處理</translation>
    </message>
    <message>
        <source>待翻译字符</source>
        <translation>待翻譯字元</translation>
    </message>
    <message>
        <source>微信 ≤10MB</source>
        <translation>微信 ≤10MB</translation>
    </message>
    <message>
        <source>快捷键</source>
        <translation>快速鍵</translation>
    </message>
    <message>
        <source>思源黑体 Source Han Sans</source>
        <translation>思源黑體 Source Han Sans</translation>
    </message>
    <message>
        <source>总进度 %1$@ / %2$@</source>
        <translation>總進度 %1$@ / %2$@</translation>
    </message>
    <message>
        <source>成功</source>
        <translation>成功</translation>
    </message>
    <message>
        <source>成功 %1$@ 个</source>
        <translation>成功 %1$@ 個</translation>
    </message>
    <message>
        <source>成品名已被占用：「%1$@」

这个文件不是批量字幕生成的，没有动它，这一条的成品也没有写出。要用新成品替换它，点「替换…」（它会先移到回收站）；也可以把它挪走或改名，再点「重试」。</source>
        <translation>成品名已被佔用：「%1$@」

這個檔案不是批次字幕產生的，沒有動它，這一條的成品也沒有寫出。要用新成品取代它，點「取代…」（它會先移到垃圾桶）；也可以把它挪走或改名，再點「重試」。</translation>
    </message>
    <message>
        <source>成品命名</source>
        <translation>成品命名</translation>
    </message>
    <message>
        <source>成品字幕与压制好的视频 → %1$@</source>
        <translation>成品字幕與壓制好的影片 → %1$@</translation>
    </message>
    <message>
        <source>成品字幕与压制好的视频 → 各自源视频所在目录（不建子文件夹）</source>
        <translation>成品字幕與壓制好的影片 → 各自源影片所在目錄（不建子資料夾）</translation>
    </message>
    <message>
        <source>成品字幕与压制好的视频 → 尚未确定（还没有选文件夹）</source>
        <translation>成品字幕與壓制好的影片 → 尚未確定（還沒有選資料夾）</translation>
    </message>
    <message>
        <source>成品容器</source>
        <translation>成品容器</translation>
    </message>
    <message>
        <source>成品视频没地方存，压制没有开始（一秒算力没花）。

</source>
        <translation>成品影片沒地方存，壓制沒有開始（一秒算力沒花）。

</translation>
    </message>
    <message>
        <source>我的设置</source>
        <translation>我的設定</translation>
    </message>
    <message>
        <source>所在的文件夹进不去</source>
        <translation>所在的資料夾進不去</translation>
    </message>
    <message>
        <source>所有文件</source>
        <translation>所有檔案</translation>
    </message>
    <message>
        <source>所选分辨率比源文件高，画面会被放大：尺寸变大，清晰度不会提高。</source>
        <translation>所選解析度比來源檔案高，畫面會被放大：尺寸變大，清晰度不會提高。</translation>
    </message>
    <message>
        <source>所选封装格式不支持这种编码</source>
        <translation>所選封裝格式不支援這種編碼</translation>
    </message>
    <message>
        <source>所选模型还没下载，请先在 TesselWhisper 的「模型管理」里下载后重试</source>
        <translation>所選模型還沒下載，請先在 TesselWhisper 的「模型管理」裡下載後重試</translation>
    </message>
    <message>
        <source>手写楷体（fonts-arphic-ukai），文艺/人文类内容偶尔用。笔画细，小字号下别选它。不含韩文字形，韩文改用内置思源黑体来画。</source>
        <translation>手寫楷體（fonts-arphic-ukai），文藝/人文類內容偶爾用。筆畫細，小字級下別選它。不含韓文字形，韓文改用內建思源黑體來畫。</translation>
    </message>
    <message>
        <source>手动指定码率</source>
        <translation>手動指定位元率</translation>
    </message>
    <message>
        <source>打不开输出文件夹</source>
        <translation>打不開輸出資料夾</translation>
    </message>
    <message>
        <source>打不开这些文件夹：%1$@。</source>
        <translation>打不開這些資料夾：%1$@。</translation>
    </message>
    <message>
        <source>打开「%1$@」</source>
        <translation>開啟「%1$@」</translation>
    </message>
    <message>
        <source>打开下载页</source>
        <translation>開啟下載頁</translation>
    </message>
    <message>
        <source>打开系统设置的通知页</source>
        <translation>開啟系統設定的通知頁</translation>
    </message>
    <message>
        <source>打开输出文件夹</source>
        <translation>開啟輸出資料夾</translation>
    </message>
    <message>
        <source>打开这张快捷键速查表</source>
        <translation>開啟這張快速鍵速查表</translation>
    </message>
    <message>
        <source>打开队列，看每个任务的进度、速度和总进度</source>
        <translation>開啟佇列，看每個任務的進度、速度和總進度</translation>
    </message>
    <message>
        <source>扔视频进来</source>
        <translation>扔影片進來</translation>
    </message>
    <message>
        <source>扫描文件夹…</source>
        <translation>掃描資料夾…</translation>
    </message>
    <message>
        <source>批处理跑完后发一条系统通知</source>
        <translation>批處理跑完後發一條系統通知</translation>
    </message>
    <message>
        <source>批量字幕</source>
        <translation>批次字幕</translation>
    </message>
    <message>
        <source>批量字幕动辄几十个视频、跑几个小时，设计上就假定你点完会走开。只有回到 App 才看得见的队列徽章在这个场景里等于没有通知，所以跑完会发一条系统横幅。
**App 正在前台时不发**（你就看着界面，横幅是多余的）。桌面没有通知服务、或在桌面环境的通知设置里关掉了 Klemvo 时，不影响任何任务，只是看不到横幅。</source>
        <translation>批次字幕動輒幾十個影片、跑幾個小時，設計上就假定你點完會走開。只有回到 App 才看得見的佇列徽章在這個場景裡等於沒有通知，所以跑完會發一條系統橫幅。
**App 正在前台時不發**（你就看著介面，橫幅是多餘的）。桌面沒有通知服務、或在桌面環境的通知設定裡關掉了 Klemvo 時，不影響任何任務，只是看不到橫幅。</translation>
    </message>
    <message>
        <source>批量字幕处理完成</source>
        <translation>批次字幕處理完成</translation>
    </message>
    <message>
        <source>批量字幕已停止</source>
        <translation>批次字幕已停止</translation>
    </message>
    <message>
        <source>批量字幕暂不可用</source>
        <translation>批次字幕暫不可用</translation>
    </message>
    <message>
        <source>批量字幕还在开发中，拖入的文件没有加入。可以切换到「字幕」或「转换」模式后再拖入。</source>
        <translation>批次字幕還在開發中，拖入的檔案沒有加入。可以切換到「字幕」或「轉換」模式後再拖入。</translation>
    </message>
    <message>
        <source>批量字幕队列</source>
        <translation>批次字幕佇列</translation>
    </message>
    <message>
        <source>批量字幕：强制重新处理</source>
        <translation>批次字幕：強制重新處理</translation>
    </message>
    <message>
        <source>批量字幕：生成字幕</source>
        <translation>批次字幕：產生字幕</translation>
    </message>
    <message>
        <source>批量字幕：生成字幕并压制视频</source>
        <translation>批次字幕：產生字幕並壓制影片</translation>
    </message>
    <message>
        <source>批量字幕：识别字幕</source>
        <translation>批次字幕：辨識字幕</translation>
    </message>
    <message>
        <source>批量字幕：重新压制</source>
        <translation>批次字幕：重新壓制</translation>
    </message>
    <message>
        <source>批量字幕：重试失败项</source>
        <translation>批次字幕：重試失敗項</translation>
    </message>
    <message>
        <source>找不到「%1$@」文件夹（可能被移出工作区、移到了更深的层级或已删除），自动处理已暂停。请把它放回工作区第一层，或重新选择工作区。</source>
        <translation>找不到「%1$@」資料夾（可能被移出工作區、移到了更深的層級或已刪除），自動處理已暫停。請把它放回工作區第一層，或重新選擇工作區。</translation>
    </message>
    <message>
        <source>找不到原始字幕文件</source>
        <translation>找不到原始字幕檔案</translation>
    </message>
    <message>
        <source>找不到服务器 %1$@，请检查网络</source>
        <translation>找不到伺服器 %1$@，請檢查網路</translation>
    </message>
    <message>
        <source>找不到源文件或目标文件夹</source>
        <translation>找不到來源檔案或目標資料夾</translation>
    </message>
    <message>
        <source>找不到系统钥匙环服务，API Key 没能保存：请确认桌面的钥匙环（例如 GNOME 钥匙环）已安装并在运行</source>
        <translation>找不到系統鑰匙環服務，API Key 沒能儲存：請確認桌面的鑰匙環（例如 GNOME 鑰匙環）已安裝並在執行</translation>
    </message>
    <message>
        <source>找不到系统钥匙环服务，读不到已保存的 API Key：请确认桌面的钥匙环（例如 GNOME 钥匙环）已安装并在运行</source>
        <translation>找不到系統鑰匙環服務，讀不到已儲存的 API Key：請確認桌面的鑰匙環（例如 GNOME 鑰匙環）已安裝並在執行</translation>
    </message>
    <message>
        <source>找不到许可证说明文件（%1$@.md）</source>
        <translation>找不到許可證說明檔案（%1$@.md）</translation>
    </message>
    <message>
        <source>把勾选条目的时长 / 条数 / 字符数 / 预计翻译字符数导成 CSV（带 BOM，Excel 直接打开不乱码）。范围和「预计翻译字符数」的口径跟开跑前预估完全一致，两个数字可以直接对账</source>
        <translation>把勾選條目的時長 / 條數 / 字元數 / 預計翻譯字元數導成 CSV（帶 BOM，Excel 直接開啟不亂碼）。範圍和「預計翻譯字元數」的口徑跟開跑前預估完全一致，兩個數字可以直接對賬</translation>
    </message>
    <message>
        <source>把和下一条重叠的字幕提前结束</source>
        <translation>把和下一條重疊的字幕提前結束</translation>
    </message>
    <message>
        <source>把字幕时间整体提前或推后</source>
        <translation>把字幕時間整體提前或推後</translation>
    </message>
    <message>
        <source>把播放头跳到选中那条字幕</source>
        <translation>把播放頭跳到選取那條字幕</translation>
    </message>
    <message>
        <source>把文件拖到卡片上，直接从那一步开始</source>
        <translation>把檔案拖到卡片上，直接從那一步開始</translation>
    </message>
    <message>
        <source>把索引写到文件开头（faststart）</source>
        <translation>把索引寫到檔案開頭（faststart）</translation>
    </message>
    <message>
        <source>把视频扔进一个文件夹，Klemvo 自动按预设转好，不用每次打开界面点导出。</source>
        <translation>把影片扔進一個資料夾，Klemvo 自動按預設轉好，不用每次開啟介面點匯出。</translation>
    </message>
    <message>
        <source>把视频拖到这里</source>
        <translation>把影片拖到這裡</translation>
    </message>
    <message>
        <source>把视频拖进来</source>
        <translation>把影片拖進來</translation>
    </message>
    <message>
        <source>把超过阈值字数的字幕再切成两条</source>
        <translation>把超過閾值字數的字幕再切成兩條</translation>
    </message>
    <message>
        <source>把过短的相邻碎片拼成一条，不会跨句合并</source>
        <translation>把過短的相鄰碎片拼成一條，不會跨句合併</translation>
    </message>
    <message>
        <source>把运行日志和当前状态导出成一个 txt 文件，遇到问题时发给我们排查。</source>
        <translation>把執行日誌和目前狀態匯出成一個 txt 檔案，遇到問題時發給我們排查。</translation>
    </message>
    <message>
        <source>把选中的几条合成一条（Ctrl+Alt+M）</source>
        <translation>把選取的幾條合成一條（Ctrl+Alt+M）</translation>
    </message>
    <message>
        <source>把选中的几行复制成 SRT</source>
        <translation>把選取的幾行複製成 SRT</translation>
    </message>
    <message>
        <source>拆分</source>
        <translation>拆分</translation>
    </message>
    <message>
        <source>拆分字幕</source>
        <translation>拆分字幕</translation>
    </message>
    <message>
        <source>拆分字幕…</source>
        <translation>拆分字幕…</translation>
    </message>
    <message>
        <source>拆分数量过多，当前时长不足（每段至少 0.3 秒）</source>
        <translation>拆分數量過多，目前時長不足（每段至少 0.3 秒）</translation>
    </message>
    <message>
        <source>拆分这一条</source>
        <translation>拆分這一條</translation>
    </message>
    <message>
        <source>拆分选中</source>
        <translation>拆分選取</translation>
    </message>
    <message>
        <source>拆分选中的一条（Ctrl+Shift+S）</source>
        <translation>拆分選取的一條（Ctrl+Shift+S）</translation>
    </message>
    <message>
        <source>拆分选中的那一行</source>
        <translation>拆分選取的那一行</translation>
    </message>
    <message>
        <source>拆分预览</source>
        <translation>拆分預覽</translation>
    </message>
    <message>
        <source>拖入文件或文件夹开始转换</source>
        <translation>拖入檔案或資料夾開始轉換</translation>
    </message>
    <message>
        <source>拖入视频开始剪辑</source>
        <translation>拖入影片開始剪輯</translation>
    </message>
    <message>
        <source>拖入视频，或选择一个文件夹，批量处理字幕</source>
        <translation>拖入影片，或選擇一個資料夾，批次處理字幕</translation>
    </message>
    <message>
        <source>拖动同时调整预览框宽高</source>
        <translation>拖動同時調整預覽框寬高</translation>
    </message>
    <message>
        <source>拖动字幕中（播放控件已暂停响应）</source>
        <translation>拖動字幕中（播放控件已暫停響應）</translation>
    </message>
    <message>
        <source>拖动移动分割点 · 双击删除分割点</source>
        <translation>拖動移動分割點 · 按兩下刪除分割點</translation>
    </message>
    <message>
        <source>拖动调整列宽</source>
        <translation>拖動調整列寬</translation>
    </message>
    <message>
        <source>拖动调整预览框宽度</source>
        <translation>拖動調整預覽框寬度</translation>
    </message>
    <message>
        <source>拖动调整预览框高度</source>
        <translation>拖動調整預覽框高度</translation>
    </message>
    <message>
        <source>拖拽任意视频到窗口即可播放，随后可顺手转换成需要的版本。</source>
        <translation>拖拽任意影片到視窗即可播放，隨後可順手轉換成需要的版本。</translation>
    </message>
    <message>
        <source>拖拽视频到此处即可导入</source>
        <translation>拖拽影片到此處即可匯入</translation>
    </message>
    <message>
        <source>指定具体的一条音轨（只在选中单个文件时可用）</source>
        <translation>指定具體的一條音軌（只在選取單個檔案時可用）</translation>
    </message>
    <message>
        <source>指定的那条音轨在这个文件里不存在</source>
        <translation>指定的那條音軌在這個檔案裡不存在</translation>
    </message>
    <message>
        <source>指定音轨…</source>
        <translation>指定音軌…</translation>
    </message>
    <message>
        <source>按分辨率写死码率（720p 1.2M / 1080p 2.5M / 1440p 5M / 4K 8M），音频 128kbps。分辨率和帧率仍然保持原样。</source>
        <translation>按解析度寫死位元率（720p 1.2M / 1080p 2.5M / 1440p 5M / 4K 8M），音訊 128kbps。解析度和影格率仍然保持原樣。</translation>
    </message>
    <message>
        <source>按列表顺序（文件名）依次处理。默认行为。</source>
        <translation>按清單順序（檔名）依次處理。預設行為。</translation>
    </message>
    <message>
        <source>按原文字数，从多到少</source>
        <translation>按原文字數，從多到少</translation>
    </message>
    <message>
        <source>按原文字数，从少到多</source>
        <translation>按原文字數，從少到多</translation>
    </message>
    <message>
        <source>按句子合并</source>
        <translation>按句子合併</translation>
    </message>
    <message>
        <source>按序号挑选</source>
        <translation>按序號挑選</translation>
    </message>
    <message>
        <source>按开始时间排序</source>
        <translation>按開始時間排序</translation>
    </message>
    <message>
        <source>按当前阶段不计入这一轮（处理中或已失败）；重试时仍会按字符数计费</source>
        <translation>按目前階段不計入這一輪（處理中或已失敗）；重試時仍會按字元數計費</translation>
    </message>
    <message>
        <source>按比例压缩</source>
        <translation>按比例壓縮</translation>
    </message>
    <message>
        <source>按译文字数，从多到少</source>
        <translation>按譯文字數，從多到少</translation>
    </message>
    <message>
        <source>按译文字数，从少到多</source>
        <translation>按譯文字數，從少到多</translation>
    </message>
    <message>
        <source>挑标记为默认的那条音轨；没有任何一条标默认时取第一条</source>
        <translation>挑標記為預設的那條音軌；沒有任何一條標預設時取第一條</translation>
    </message>
    <message>
        <source>换个模型</source>
        <translation>換個模型</translation>
    </message>
    <message>
        <source>换命名规则不会作废已有成品——旧名字仍然被认作「已完成」，只在条目上标「命名不一致」。要按新名字重出，选中后用「重新压制选中项」。</source>
        <translation>換命名規則不會作廢已有成品——舊名字仍然被認作「已完成」，只在條目上標「命名不一致」。要按新名字重出，選取後用「重新壓制選取項」。</translation>
    </message>
    <message>
        <source>捷克语</source>
        <translation>捷克語</translation>
    </message>
    <message>
        <source>排版参数</source>
        <translation>排版參數</translation>
    </message>
    <message>
        <source>探测不到画面尺寸，排版参数按横屏那套走</source>
        <translation>探測不到畫面尺寸，排版參數按橫屏那套走</translation>
    </message>
    <message>
        <source>推荐</source>
        <translation>推薦</translation>
    </message>
    <message>
        <source>描边/背景</source>
        <translation>描邊/背景</translation>
    </message>
    <message>
        <source>提取内嵌字幕失败：</source>
        <translation>擷取內嵌字幕失敗：</translation>
    </message>
    <message>
        <source>提取音频 → </source>
        <translation>擷取音訊 → </translation>
    </message>
    <message>
        <source>搜索文件</source>
        <translation>搜尋檔案</translation>
    </message>
    <message>
        <source>搜索文件名</source>
        <translation>搜尋檔名</translation>
    </message>
    <message>
        <source>撤销</source>
        <translation>復原</translation>
    </message>
    <message>
        <source>播放</source>
        <translation>播放</translation>
    </message>
    <message>
        <source>播放器</source>
        <translation>播放器</translation>
    </message>
    <message>
        <source>播放第一个成品</source>
        <translation>播放第一個成品</translation>
    </message>
    <message>
        <source>操作</source>
        <translation>操作</translation>
    </message>
    <message>
        <source>收起</source>
        <translation>收起</translation>
    </message>
    <message>
        <source>改了**字号 / 底部距离**之后用它。只把已完成的视频重烧一遍，**字幕文件不重做**。</source>
        <translation>改了**字級 / 底部距離**之後用它。只把已完成的影片重燒一遍，**字幕檔案不重做**。</translation>
    </message>
    <message>
        <source>改了**目标语言 / 翻译引擎**之后用它。推翻「已完成」判定，按当前设置**把字幕一起重做**，原本已压制的再压一遍。</source>
        <translation>改了**目標語言 / 翻譯引擎**之後用它。推翻「已完成」判定，按目前設定**把字幕一起重做**，原本已壓制的再壓一遍。</translation>
    </message>
    <message>
        <source>改分辨率 / 码率</source>
        <translation>改解析度 / 位元率</translation>
    </message>
    <message>
        <source>改变全部行时间</source>
        <translation>改變全部行時間</translation>
    </message>
    <message>
        <source>改变当前和后续行时间</source>
        <translation>改變目前和後續行時間</translation>
    </message>
    <message>
        <source>改变标记之间行时间</source>
        <translation>改變標記之間行時間</translation>
    </message>
    <message>
        <source>改变选择行时间</source>
        <translation>改變選擇行時間</translation>
    </message>
    <message>
        <source>数字</source>
        <translation>數字</translation>
    </message>
    <message>
        <source>整个文件夹，自动识别、翻译、压制成片。</source>
        <translation>整個資料夾，自動辨識、翻譯、壓製成片。</translation>
    </message>
    <message>
        <source>整体进度</source>
        <translation>整體進度</translation>
    </message>
    <message>
        <source>整批跑完后</source>
        <translation>整批跑完後</translation>
    </message>
    <message>
        <source>整词匹配</source>
        <translation>整詞匹配</translation>
    </message>
    <message>
        <source>文件</source>
        <translation>檔案</translation>
    </message>
    <message>
        <source>文件 · %1$@</source>
        <translation>檔案 · %1$@</translation>
    </message>
    <message>
        <source>文件 · %1$@  已选 %2$@</source>
        <translation>檔案 · %1$@  已選 %2$@</translation>
    </message>
    <message>
        <source>文件不存在或无法访问</source>
        <translation>檔案不存在或無法存取</translation>
    </message>
    <message>
        <source>文件列表（转换）</source>
        <translation>檔案清單（轉換）</translation>
    </message>
    <message>
        <source>文件名</source>
        <translation>檔名</translation>
    </message>
    <message>
        <source>文件名太长</source>
        <translation>檔名太長</translation>
    </message>
    <message>
        <source>文件小，速度接近 Turbo</source>
        <translation>檔案小，速度接近 Turbo</translation>
    </message>
    <message>
        <source>文件持续在写入超过 30 分钟，已放弃自动处理</source>
        <translation>檔案持續在寫入超過 30 分鐘，已放棄自動處理</translation>
    </message>
    <message>
        <source>文件详细信息</source>
        <translation>檔案詳細資訊</translation>
    </message>
    <message>
        <source>文件超过 50 MB，不像字幕文件</source>
        <translation>檔案超過 50 MB，不像字幕檔案</translation>
    </message>
    <message>
        <source>文件较大的主要原因：</source>
        <translation>檔案較大的主要原因：</translation>
    </message>
    <message>
        <source>文件里有 %1$@ 段内容读不成字幕，没有导入</source>
        <translation>檔案裡有 %1$@ 段內容讀不成字幕，沒有匯入</translation>
    </message>
    <message>
        <source>文件里有无法识别的字节，已换成 �</source>
        <translation>檔案裡有無法辨識的位元組，已換成 �</translation>
    </message>
    <message>
        <source>文件里没有可用的字幕内容</source>
        <translation>檔案裡沒有可用的字幕內容</translation>
    </message>
    <message>
        <source>文档上传失败</source>
        <translation>文件上傳失敗</translation>
    </message>
    <message>
        <source>文言文</source>
        <translation>文言文</translation>
    </message>
    <message>
        <source>文鼎 PL 中楷</source>
        <translation>文鼎 PL 中楷</translation>
    </message>
    <message>
        <source>断句</source>
        <translation>斷句</translation>
    </message>
    <message>
        <source>断句%1$@</source>
        <translation>斷句%1$@</translation>
    </message>
    <message>
        <source>断句时机</source>
        <translation>斷句時機</translation>
    </message>
    <message>
        <source>断句时机是「翻译后」时不导附加 SRT：那一档下原文没断过句、译文断过，两边条数对不上，导出来的双语会错位、导出来的原文又跟断句设置完全不符。把时机切回「翻译前」就恢复（勾选值保留）。</source>
        <translation>斷句時機是「翻譯後」時不導附加 SRT：那一檔下原文沒斷過句、譯文斷過，兩邊條數對不上，匯出來的雙語會錯位、匯出來的原文又跟斷句設定完全不符。把時機切回「翻譯前」就恢復（勾選值保留）。</translation>
    </message>
    <message>
        <source>断句档位</source>
        <translation>斷句檔位</translation>
    </message>
    <message>
        <source>斯洛文尼亚语</source>
        <translation>斯洛維尼亞語</translation>
    </message>
    <message>
        <source>旅行 Vlog</source>
        <translation>旅行 Vlog</translation>
    </message>
    <message>
        <source>旋转</source>
        <translation>旋轉</translation>
    </message>
    <message>
        <source>旋转 / 变速播放 / 音频轨道（只影响这里的预览画面，不影响导出结果）</source>
        <translation>旋轉 / 變速播放 / 音訊軌道（只影響這裡的預覽畫面，不影響匯出結果）</translation>
    </message>
    <message>
        <source>无</source>
        <translation>無</translation>
    </message>
    <message>
        <source>无可用音轨</source>
        <translation>無可用音軌</translation>
    </message>
    <message>
        <source>无损封装</source>
        <translation>無損封裝</translation>
    </message>
    <message>
        <source>无损直通</source>
        <translation>無損直通</translation>
    </message>
    <message>
        <source>无损直通 → %1$@</source>
        <translation>無損直通 → %1$@</translation>
    </message>
    <message>
        <source>无损转格式、压缩体积，一次处理一批。</source>
        <translation>無損轉格式、壓縮大小，一次處理一批。</translation>
    </message>
    <message>
        <source>无损，Apple 生态原生</source>
        <translation>無損，Apple 生態原生</translation>
    </message>
    <message>
        <source>无损，体积大</source>
        <translation>無損，大小大</translation>
    </message>
    <message>
        <source>无损，体积约 WAV 一半</source>
        <translation>無損，大小約 WAV 一半</translation>
    </message>
    <message>
        <source>无法写入任务请求</source>
        <translation>無法寫入任務請求</translation>
    </message>
    <message>
        <source>无法写入字幕图像的临时文件</source>
        <translation>無法寫入字幕影像的暫存檔案</translation>
    </message>
    <message>
        <source>无法写入模型文件夹：%1$@</source>
        <translation>無法寫入模型資料夾：%1$@</translation>
    </message>
    <message>
        <source>无法写入翻译请求</source>
        <translation>無法寫入翻譯請求</translation>
    </message>
    <message>
        <source>无法创建临时文件夹</source>
        <translation>無法建立暫存資料夾</translation>
    </message>
    <message>
        <source>无法创建临时输出目录：%1$@</source>
        <translation>無法建立暫存輸出目錄：%1$@</translation>
    </message>
    <message>
        <source>无法创建任务目录</source>
        <translation>無法建立任務目錄</translation>
    </message>
    <message>
        <source>无法创建预览缓存文件夹：%1$@</source>
        <translation>無法建立預覽快取資料夾：%1$@</translation>
    </message>
    <message>
        <source>无法唤起 TesselWhisper</source>
        <translation>無法喚起 TesselWhisper</translation>
    </message>
    <message>
        <source>无法在「%1$@」创建子目录，原始文件保留原地</source>
        <translation>無法在「%1$@」建立子目錄，原始檔案保留原地</translation>
    </message>
    <message>
        <source>无法在「%1$@」里创建文件（可能是没有写权限）</source>
        <translation>無法在「%1$@」裡建立檔案（可能是沒有寫權限）</translation>
    </message>
    <message>
        <source>无法在「%1$@」里创建文件：%2$@</source>
        <translation>無法在「%1$@」裡建立檔案：%2$@</translation>
    </message>
    <message>
        <source>无法在工作区创建「%1$@」文件夹（可能是没有写权限），自动处理未启动</source>
        <translation>無法在工作區建立「%1$@」資料夾（可能是沒有寫權限），自動處理未啓動</translation>
    </message>
    <message>
        <source>无法把输出文件移到目标位置：%1$@</source>
        <translation>無法把輸出檔案移到目標位置：%1$@</translation>
    </message>
    <message>
        <source>无法把预览文件移到缓存文件夹：%1$@</source>
        <translation>無法把預覽檔案移到快取資料夾：%1$@</translation>
    </message>
    <message>
        <source>无法获取视频时长</source>
        <translation>無法獲取影片時長</translation>
    </message>
    <message>
        <source>无法计算相对路径，原始文件移到「%1$@」根目录</source>
        <translation>無法計算相對路徑，原始檔案移到「%1$@」根目錄</translation>
    </message>
    <message>
        <source>无法计算相对路径，输出放到「%1$@」根目录</source>
        <translation>無法計算相對路徑，輸出放到「%1$@」根目錄</translation>
    </message>
    <message>
        <source>无法记住该文件夹</source>
        <translation>無法記住該資料夾</translation>
    </message>
    <message>
        <source>无法访问选中的文件</source>
        <translation>無法存取選取的檔案</translation>
    </message>
    <message>
        <source>无法识别文件的文字编码</source>
        <translation>無法辨識檔案的文字編碼</translation>
    </message>
    <message>
        <source>无法读取该媒体文件</source>
        <translation>無法讀取該媒體檔案</translation>
    </message>
    <message>
        <source>无法读取该文件夹</source>
        <translation>無法讀取該資料夾</translation>
    </message>
    <message>
        <source>无法读取这个文件</source>
        <translation>無法讀取這個檔案</translation>
    </message>
    <message>
        <source>无法读取这个文件的时长，不能按原始体积的百分比压缩</source>
        <translation>無法讀取這個檔案的時長，不能按原始大小的百分比壓縮</translation>
    </message>
    <message>
        <source>无法连接 TesselWhisper</source>
        <translation>無法連接 TesselWhisper</translation>
    </message>
    <message>
        <source>无法连接到 %1$@（连接被拒绝）</source>
        <translation>無法連接到 %1$@（連接被拒絕）</translation>
    </message>
    <message>
        <source>日志导出失败</source>
        <translation>日誌匯出失敗</translation>
    </message>
    <message>
        <source>日本語</source>
        <translation>日本語</translation>
    </message>
    <message>
        <source>旧的成品字幕删不掉，新文件无法就位：%1$@</source>
        <translation>舊的成品字幕刪不掉，新檔案無法就位：%1$@</translation>
    </message>
    <message>
        <source>旧的成品视频删不掉，新文件无法就位：%1$@</source>
        <translation>舊的成品影片刪不掉，新檔案無法就位：%1$@</translation>
    </message>
    <message>
        <source>时长</source>
        <translation>時長</translation>
    </message>
    <message>
        <source>时长未知，按体积反推不出目标码率</source>
        <translation>時長未知，按大小反推不出目標位元率</translation>
    </message>
    <message>
        <source>时长未知，无法估算</source>
        <translation>時長未知，無法估算</translation>
    </message>
    <message>
        <source>时长过短</source>
        <translation>時長過短</translation>
    </message>
    <message>
        <source>时长（秒）</source>
        <translation>時長（秒）</translation>
    </message>
    <message>
        <source>时间倒置已略去</source>
        <translation>時間倒置已略去</translation>
    </message>
    <message>
        <source>时间倒置或空行</source>
        <translation>時間倒置或空行</translation>
    </message>
    <message>
        <source>时间格式不对，应该是 00:00:00,000</source>
        <translation>時間格式不對，應該是 00:00:00,000</translation>
    </message>
    <message>
        <source>时间范围</source>
        <translation>時間範圍</translation>
    </message>
    <message>
        <source>时间轴</source>
        <translation>時間軸</translation>
    </message>
    <message>
        <source>时间轴修复</source>
        <translation>時間軸修復</translation>
    </message>
    <message>
        <source>时间轴缩放</source>
        <translation>時間軸縮放</translation>
    </message>
    <message>
        <source>时间重叠</source>
        <translation>時間重疊</translation>
    </message>
    <message>
        <source>是文件夹，不是视频文件</source>
        <translation>是資料夾，不是影片檔案</translation>
    </message>
    <message>
        <source>显示</source>
        <translation>顯示</translation>
    </message>
    <message>
        <source>显示 %1$@ / %2$@</source>
        <translation>顯示 %1$@ / %2$@</translation>
    </message>
    <message>
        <source>显示 %1$@ / %2$@ 行</source>
        <translation>顯示 %1$@ / %2$@ 行</translation>
    </message>
    <message>
        <source>显示媒体信息</source>
        <translation>顯示媒體資訊</translation>
    </message>
    <message>
        <source>显示详细媒体信息</source>
        <translation>顯示詳細媒體資訊</translation>
    </message>
    <message>
        <source>显示预览字幕</source>
        <translation>顯示預覽字幕</translation>
    </message>
    <message>
        <source>普通话、粤语、中英混说、日语、韩语识别更准</source>
        <translation>普通話、粵語、中英混說、日語、韓語辨識更准</translation>
    </message>
    <message>
        <source>暂不</source>
        <translation>暫不</translation>
    </message>
    <message>
        <source>暂不支持 .%1$@ 格式</source>
        <translation>暫不支援 .%1$@ 格式</translation>
    </message>
    <message>
        <source>暂停</source>
        <translation>暫停</translation>
    </message>
    <message>
        <source>暂停和停止都在当前这个视频处理完之后生效，不会中断正在生成的那一个</source>
        <translation>暫停和停止都在目前這個影片處理完之後生效，不會中斷正在產生的那一個</translation>
    </message>
    <message>
        <source>暂无自动处理记录</source>
        <translation>暫無自動處理記錄</translation>
    </message>
    <message>
        <source>更多操作</source>
        <translation>更多操作</translation>
    </message>
    <message>
        <source>更改输出位置…</source>
        <translation>更改輸出位置…</translation>
    </message>
    <message>
        <source>更新信息无法识别，可能是更新源出了问题，请稍后再试。</source>
        <translation>更新資訊無法辨識，可能是更新來源出了問題，請稍後再試。</translation>
    </message>
    <message>
        <source>更新信息的签名校验没有通过，已拒绝。请稍后再试，或到官网下载最新版本。</source>
        <translation>更新資訊的簽名驗證沒有通過，已拒絕。請稍後再試，或到官網下載最新版本。</translation>
    </message>
    <message>
        <source>更新源地址不是合法的 HTTPS 地址：%1$@</source>
        <translation>更新來源網址不是合法的 HTTPS 網址：%1$@</translation>
    </message>
    <message>
        <source>更新源：%1$@</source>
        <translation>更新來源：%1$@</translation>
    </message>
    <message>
        <source>替换</source>
        <translation>取代</translation>
    </message>
    <message>
        <source>替换…</source>
        <translation>取代…</translation>
    </message>
    <message>
        <source>替换为</source>
        <translation>取代為</translation>
    </message>
    <message>
        <source>替换当前字幕？</source>
        <translation>取代目前字幕？</translation>
    </message>
    <message>
        <source>替换手动修改过的译文？</source>
        <translation>取代手動修改過的譯文？</translation>
    </message>
    <message>
        <source>最后一句结束于</source>
        <translation>最後一句結束於</translation>
    </message>
    <message>
        <source>最小时长</source>
        <translation>最小時長</translation>
    </message>
    <message>
        <source>最小行间隔</source>
        <translation>最小行間隔</translation>
    </message>
    <message>
        <source>最小行间隔（%1$@ 毫秒）</source>
        <translation>最小行間隔（%1$@ 毫秒）</translation>
    </message>
    <message>
        <source>最常见的原因是：视频所在的目录没有写权限（只读的磁盘、别的用户的文件夹），所以产物没地方放。两种解法：① 展开界面底部的「输出设置」，点「更改输出位置…」指定一个能写入的输出目录；② 改用「扫描文件夹…」导入一个有写权限的文件夹。</source>
        <translation>最常見的原因是：影片所在的目錄沒有寫權限（只讀的磁碟、別的使用者的資料夾），所以產出檔案沒地方放。兩種解法：① 展開介面底部的「輸出設定」，點「更改輸出位置…」指定一個能寫入的輸出目錄；② 改用「掃描資料夾…」匯入一個有寫權限的資料夾。</translation>
    </message>
    <message>
        <source>最短 %1$@ 秒</source>
        <translation>最短 %1$@ 秒</translation>
    </message>
    <message>
        <source>有 %1$@ 个不是普通文件（管道、设备或套接字），没有列出来：%2$@</source>
        <translation>有 %1$@ 個不是普通檔案（管道、設備或套接字），沒有列出來：%2$@</translation>
    </message>
    <message>
        <source>有 %1$@ 个文件不存在，没有加入：%2$@</source>
        <translation>有 %1$@ 個檔案不存在，沒有加入：%2$@</translation>
    </message>
    <message>
        <source>有 %1$@ 个文件处理失败，已跳过不再重试</source>
        <translation>有 %1$@ 個檔案處理失敗，已跳過不再重試</translation>
    </message>
    <message>
        <source>有 %1$@ 个文件夹读不到，里面的视频没有列出来：%2$@</source>
        <translation>有 %1$@ 個資料夾讀不到，裡面的影片沒有列出來：%2$@</translation>
    </message>
    <message>
        <source>有 %1$@ 个文件所在的文件夹进不去（没有权限），没有列出来：%2$@</source>
        <translation>有 %1$@ 個檔案所在的資料夾進不去（沒有權限），沒有列出來：%2$@</translation>
    </message>
    <message>
        <source>有 %1$@ 个是批量字幕自己压制的成品，不再当作源视频，没有加入：%2$@</source>
        <translation>有 %1$@ 個是批次字幕自己壓制的成品，不再當作源影片，沒有加入：%2$@</translation>
    </message>
    <message>
        <source>有 %1$@ 个是文件夹，没有加入（整个文件夹请用「扫描文件夹…」）：%2$@</source>
        <translation>有 %1$@ 個是資料夾，沒有加入（整個資料夾請用「掃描資料夾…」）：%2$@</translation>
    </message>
    <message>
        <source>有 %1$@ 个视频读不出来（文件是空的、不完整或者不是视频），没有列出来：%2$@</source>
        <translation>有 %1$@ 個影片讀不出來（檔案是空的、不完整或者不是影片），沒有列出來：%2$@</translation>
    </message>
    <message>
        <source>有 %1$@ 个视频读不到（没有读权限），没有列出来：%2$@</source>
        <translation>有 %1$@ 個影片讀不到（沒有讀權限），沒有列出來：%2$@</translation>
    </message>
    <message>
        <source>有 %1$@ 个视频还没有字幕、要先识别语音——**它们的字符数算不出来**（字幕还不存在），上面那个字符数不含这几个，实际翻译量会更多。识别本身的耗时也没算进去。</source>
        <translation>有 %1$@ 個影片還沒有字幕、要先辨識語音——**它們的字元數算不出來**（字幕還不存在），上面那個字元數不含這幾個，實際翻譯量會更多。辨識本身的耗時也沒算進去。</translation>
    </message>
    <message>
        <source>有 %1$@ 个链接指向的文件不存在，没有列出来：%2$@</source>
        <translation>有 %1$@ 個連結指向的檔案不存在，沒有列出來：%2$@</translation>
    </message>
    <message>
        <source>有 %1$@ 份同名字幕读不到（%2$@），没有采用，它们的视频也不做识别，免得覆盖它们：%3$@</source>
        <translation>有 %1$@ 份同名字幕讀不到（%2$@），沒有採用，它們的影片也不做辨識，免得覆蓋它們：%3$@</translation>
    </message>
    <message>
        <source>有 %1$@ 份选中的字幕读不到（%2$@），没有采用：%3$@</source>
        <translation>有 %1$@ 份選取的字幕讀不到（%2$@），沒有採用：%3$@</translation>
    </message>
    <message>
        <source>有 %1$@ 条字幕的结束时间早于开始时间，导出和生成视频时会略去，改好时间即可</source>
        <translation>有 %1$@ 條字幕的結束時間早於開始時間，匯出和產生影片時會略去，改好時間即可</translation>
    </message>
    <message>
        <source>有 %1$@ 条字幕的结束时间早于开始时间，已略去</source>
        <translation>有 %1$@ 條字幕的結束時間早於開始時間，已略去</translation>
    </message>
    <message>
        <source>有 %1$@ 条译文是手动修改过的，重新翻译会用新的译文替换它们。替换后可以撤销。</source>
        <translation>有 %1$@ 條譯文是手動修改過的，重新翻譯會用新的譯文取代它們。取代後可以復原。</translation>
    </message>
    <message>
        <source>有 %1$@ 行重叠太多，无法自动调整，请手动修改。</source>
        <translation>有 %1$@ 行重疊太多，無法自動調整，請手動修改。</translation>
    </message>
    <message>
        <source>有些内容只在 Klemvo 里，确定要退出吗？</source>
        <translation>有些內容只在 Klemvo 裡，確定要結束嗎？</translation>
    </message>
    <message>
        <source>有的字幕文件里有内容**读不成字幕**，这些内容没有翻译，也没有压进视频；是哪个文件、几段，把鼠标停在对应条目的「… 段没读成字幕」标记上就能看到。</source>
        <translation>有的字幕檔案裡有內容**讀不成字幕**，這些內容沒有翻譯，也沒有壓進影片；是哪個檔案、幾段，把滑鼠停在對應條目的「… 段沒讀成字幕」標記上就能看到。</translation>
    </message>
    <message>
        <source>有道智云</source>
        <translation>有道智雲</translation>
    </message>
    <message>
        <source>朝鲜</source>
        <translation>朝鮮</translation>
    </message>
    <message>
        <source>未下载</source>
        <translation>未下載</translation>
    </message>
    <message>
        <source>未完成的（排除已完成 / 失败）</source>
        <translation>未完成的（排除已完成 / 失敗）</translation>
    </message>
    <message>
        <source>未导入视频</source>
        <translation>未匯入影片</translation>
    </message>
    <message>
        <source>未找到匹配项</source>
        <translation>未找到匹配項</translation>
    </message>
    <message>
        <source>未检测到 TesselWhisper</source>
        <translation>未檢測到 TesselWhisper</translation>
    </message>
    <message>
        <source>未知</source>
        <translation>未知</translation>
    </message>
    <message>
        <source>未知容器</source>
        <translation>未知容器</translation>
    </message>
    <message>
        <source>未知帧率</source>
        <translation>未知影格率</translation>
    </message>
    <message>
        <source>未知状态：%1$@</source>
        <translation>未知狀態：%1$@</translation>
    </message>
    <message>
        <source>未知码率</source>
        <translation>未知位元率</translation>
    </message>
    <message>
        <source>未知编码</source>
        <translation>未知編碼</translation>
    </message>
    <message>
        <source>未知错误</source>
        <translation>未知錯誤</translation>
    </message>
    <message>
        <source>未知音频编码</source>
        <translation>未知音訊編碼</translation>
    </message>
    <message>
        <source>未配置工作区</source>
        <translation>未設定工作區</translation>
    </message>
    <message>
        <source>本应用使用了以下开源库</source>
        <translation>本應用使用了以下開源庫</translation>
    </message>
    <message>
        <source>本机离线、不要 Key、不花钱。第一次使用时下载翻译模型（约 1.1 GB）</source>
        <translation>本機離線、不要 Key、不花錢。第一次使用時下載翻譯模型（約 1.1 GB）</translation>
    </message>
    <message>
        <source>本次会话内不再抽检</source>
        <translation>本次會話內不再抽檢</translation>
    </message>
    <message>
        <source>本次的识别结果**没有写入**——源视频所在目录里的文件一律不覆盖。要改用识别结果，把已有的那份挪走或改名后重新扫描。</source>
        <translation>本次的辨識結果**沒有寫入**——源影片所在目錄裡的檔案一律不覆蓋。要改用辨識結果，把已有的那份挪走或改名後重新掃描。</translation>
    </message>
    <message>
        <source>本次跳过语音识别。</source>
        <translation>本次跳過語音辨識。</translation>
    </message>
    <message>
        <source>柔和灰</source>
        <translation>柔和灰</translation>
    </message>
    <message>
        <source>查找下一个</source>
        <translation>尋找下一個</translation>
    </message>
    <message>
        <source>查找内容</source>
        <translation>尋找內容</translation>
    </message>
    <message>
        <source>查找和替换（Ctrl+F）</source>
        <translation>尋找和取代（Ctrl+F）</translation>
    </message>
    <message>
        <source>查找替换</source>
        <translation>尋找取代</translation>
    </message>
    <message>
        <source>查看失败原因…</source>
        <translation>查看失敗原因…</translation>
    </message>
    <message>
        <source>查看进度</source>
        <translation>查看進度</translation>
    </message>
    <message>
        <source>查看队列</source>
        <translation>查看佇列</translation>
    </message>
    <message>
        <source>查看队列 · %1$@</source>
        <translation>查看佇列 · %1$@</translation>
    </message>
    <message>
        <source>查询翻译状态失败</source>
        <translation>查詢翻譯狀態失敗</translation>
    </message>
    <message>
        <source>标了「示例文字」的那一张，画面上的字是我们放的样例——译文此刻还没生成，所以双语的第二行必然是示例。字号和位置照样是准的。</source>
        <translation>標了「示例文字」的那一張，畫面上的字是我們放的樣例——譯文此刻還沒產生，所以雙語的第二行必然是示例。字級和位置照樣是准的。</translation>
    </message>
    <message>
        <source>标记此行</source>
        <translation>標記此行</translation>
    </message>
    <message>
        <source>标记这一行，方便之后复查。导出时它的序号会加两个 0（如 5 → 500）</source>
        <translation>標記這一行，方便之後復查。匯出時它的序號會加兩個 0（如 5 → 500）</translation>
    </message>
    <message>
        <source>样式</source>
        <translation>樣式</translation>
    </message>
    <message>
        <source>检查更新</source>
        <translation>檢查更新</translation>
    </message>
    <message>
        <source>检查更新失败：%1$@</source>
        <translation>檢查更新失敗：%1$@</translation>
    </message>
    <message>
        <source>检查重叠、过短、语速过快等问题，只报告不修改</source>
        <translation>檢查重疊、過短、語速過快等問題，只報告不修改</translation>
    </message>
    <message>
        <source>检测中…</source>
        <translation>檢測中…</translation>
    </message>
    <message>
        <source>检测可用性</source>
        <translation>檢測可用性</translation>
    </message>
    <message>
        <source>模型名</source>
        <translation>模型名</translation>
    </message>
    <message>
        <source>模型已更新，需要重新下载；下载完成后旧文件会自动删除</source>
        <translation>模型已更新，需要重新下載；下載完成後舊檔案會自動刪除</translation>
    </message>
    <message>
        <source>模型文件写入磁盘失败，请检查磁盘状态后重试。</source>
        <translation>模型檔案寫入磁碟失敗，請檢查磁碟狀態後重試。</translation>
    </message>
    <message>
        <source>模式</source>
        <translation>模式</translation>
    </message>
    <message>
        <source>横屏</source>
        <translation>橫屏</translation>
    </message>
    <message>
        <source>横屏 %1$@</source>
        <translation>橫屏 %1$@</translation>
    </message>
    <message>
        <source>横屏的</source>
        <translation>橫屏的</translation>
    </message>
    <message>
        <source>横竖屏共用这两项（字号和底部距离才是分两套的）。改完不会让已压好的成品变成未完成——它们不改变字幕文件内容、只改变画面，要按新样式重出请用「重新压制」。</source>
        <translation>橫竪屏共用這兩項（字級和底部距離才是分兩套的）。改完不會讓已壓好的成品變成未完成——它們不改變字幕檔案內容、只改變畫面，要按新樣式重出請用「重新壓制」。</translation>
    </message>
    <message>
        <source>正在保存到系统钥匙环…如果钥匙环请求解锁，解锁后才会保存。</source>
        <translation>正在儲存到系統鑰匙環…如果鑰匙環請求解鎖，解鎖後才會儲存。</translation>
    </message>
    <message>
        <source>正在停止…</source>
        <translation>正在停止…</translation>
    </message>
    <message>
        <source>正在准备预览…</source>
        <translation>正在準備預覽…</translation>
    </message>
    <message>
        <source>正在切分字幕…</source>
        <translation>正在切分字幕…</translation>
    </message>
    <message>
        <source>正在加载模型…</source>
        <translation>正在載入模型…</translation>
    </message>
    <message>
        <source>正在加载识别模型…</source>
        <translation>正在載入辨識模型…</translation>
    </message>
    <message>
        <source>正在唤起 TesselWhisper…</source>
        <translation>正在喚起 TesselWhisper…</translation>
    </message>
    <message>
        <source>正在处理…</source>
        <translation>正在處理…</translation>
    </message>
    <message>
        <source>正在扫描…</source>
        <translation>正在掃描…</translation>
    </message>
    <message>
        <source>正在扫描文件夹…</source>
        <translation>正在掃描資料夾…</translation>
    </message>
    <message>
        <source>正在找最近的关键帧…</source>
        <translation>正在找最近的關鍵影格…</translation>
    </message>
    <message>
        <source>正在抽取音频…</source>
        <translation>正在抽取音訊…</translation>
    </message>
    <message>
        <source>正在换用另一个下载源，这个文件从头下载…</source>
        <translation>正在換用另一個下載源，這個檔案從頭下載…</translation>
    </message>
    <message>
        <source>正在提取内嵌字幕…</source>
        <translation>正在擷取內嵌字幕…</translation>
    </message>
    <message>
        <source>正在收尾…</source>
        <translation>正在收尾…</translation>
    </message>
    <message>
        <source>正在整理日志…</source>
        <translation>正在整理日誌…</translation>
    </message>
    <message>
        <source>正在检查识别模型…</source>
        <translation>正在檢查辨識模型…</translation>
    </message>
    <message>
        <source>正在检测 TesselWhisper 是否可用…（选中的 %1$@ 个视频缺字幕，需要它来识别）</source>
        <translation>正在檢測 TesselWhisper 是否可用…（選取的 %1$@ 個影片缺字幕，需要它來辨識）</translation>
    </message>
    <message>
        <source>正在检测 TesselWhisper…</source>
        <translation>正在檢測 TesselWhisper…</translation>
    </message>
    <message>
        <source>正在渲染样张…</source>
        <translation>正在渲染樣張…</translation>
    </message>
    <message>
        <source>正在监控「%1$@」（含子文件夹）</source>
        <translation>正在監控「%1$@」（含子資料夾）</translation>
    </message>
    <message>
        <source>正在识别语言…</source>
        <translation>正在辨識語言…</translation>
    </message>
    <message>
        <source>正在识别语音…</source>
        <translation>正在辨識語音…</translation>
    </message>
    <message>
        <source>正在读取媒体信息 %1$@/%2$@</source>
        <translation>正在讀取媒體資訊 %1$@/%2$@</translation>
    </message>
    <message>
        <source>正在读取媒体信息，读完才能估算目标码率</source>
        <translation>正在讀取媒體資訊，讀完才能估算目標位元率</translation>
    </message>
    <message>
        <source>正在读取媒体信息，读完才能判断能不能提取音频</source>
        <translation>正在讀取媒體資訊，讀完才能判斷能不能擷取音訊</translation>
    </message>
    <message>
        <source>正在读取媒体信息，读完才能判断能否直通</source>
        <translation>正在讀取媒體資訊，讀完才能判斷能否直通</translation>
    </message>
    <message>
        <source>正在读取文件信息…</source>
        <translation>正在讀取檔案資訊…</translation>
    </message>
    <message>
        <source>正在转写…</source>
        <translation>正在轉錄…</translation>
    </message>
    <message>
        <source>正在转写或翻译，等它结束后再试</source>
        <translation>正在轉錄或翻譯，等它結束後再試</translation>
    </message>
    <message>
        <source>此封装格式需要先换到 MP4 才能预览。不重新编码，通常几秒完成。</source>
        <translation>此封裝格式需要先換到 MP4 才能預覽。不重新編碼，通常幾秒完成。</translation>
    </message>
    <message>
        <source>此格式支持转换，但暂不支持内置预览</source>
        <translation>此格式支援轉換，但暫不支援內建預覽</translation>
    </message>
    <message>
        <source>每个文件压缩到不大于 %1$@ MB</source>
        <translation>每個檔案壓縮到不大於 %1$@ MB</translation>
    </message>
    <message>
        <source>每个文件按自身原始体积计算，不会因体积差异被过度压缩</source>
        <translation>每個檔案按自身原始大小計算，不會因大小差異被過度壓縮</translation>
    </message>
    <message>
        <source>每个文件独立压制，各自不超过该体积上限（不是整批合计）</source>
        <translation>每個檔案獨立壓制，各自不超過該大小上限（不是整批合計）</translation>
    </message>
    <message>
        <source>每个文件都挑第 N 条音轨（按音轨顺序，不是流序号）；音轨数不够的文件会被跳过</source>
        <translation>每個檔案都挑第 N 條音軌（按音軌順序，不是流序號）；音軌數不夠的檔案會被跳過</translation>
    </message>
    <message>
        <source>每个视频在每个要跑的阶段各算一步；失败的条目也算走完（它不会再回来），失败原因看列表里那一行。</source>
        <translation>每個影片在每個要跑的階段各算一步；失敗的條目也算走完（它不會再回來），失敗原因看清單裡那一行。</translation>
    </message>
    <message>
        <source>每条 ≤%1$@ 字</source>
        <translation>每條 ≤%1$@ 字</translation>
    </message>
    <message>
        <source>每条最多字数</source>
        <translation>每條最多字數</translation>
    </message>
    <message>
        <source>每秒超过 %1$@ 个字</source>
        <translation>每秒超過 %1$@ 個字</translation>
    </message>
    <message>
        <source>比 Turbo 慢、比完整版快，需要 12 GB 以上内存</source>
        <translation>比 Turbo 慢、比完整版快，需要 12 GB 以上記憶體</translation>
    </message>
    <message>
        <source>没有从文件管理器收到可用的文件。</source>
        <translation>沒有從檔案管理員收到可用的檔案。</translation>
    </message>
    <message>
        <source>没有写入权限，无法保存模型文件。</source>
        <translation>沒有寫入權限，無法儲存模型檔案。</translation>
    </message>
    <message>
        <source>没有写入目标文件夹的权限</source>
        <translation>沒有寫入目標資料夾的權限</translation>
    </message>
    <message>
        <source>没有可封装的字幕内容</source>
        <translation>沒有可封裝的字幕內容</translation>
    </message>
    <message>
        <source>没有可渲染的样张（勾选的条目里取不到画面）。仍然可以开始——这只影响抽检，不影响处理。</source>
        <translation>沒有可渲染的樣張（勾選的條目裡取不到畫面）。仍然可以開始——這只影響抽檢，不影響處理。</translation>
    </message>
    <message>
        <source>没有字幕</source>
        <translation>沒有字幕</translation>
    </message>
    <message>
        <source>没有字幕被移动</source>
        <translation>沒有字幕被移動</translation>
    </message>
    <message>
        <source>没有扩展名，无法识别格式</source>
        <translation>沒有副檔名，無法辨識格式</translation>
    </message>
    <message>
        <source>没有文件管理器响应，也没有应用能打开这个文件夹。输出的文件都在这里：
%1$@</source>
        <translation>沒有檔案管理員響應，也沒有應用能開啟這個資料夾。輸出的檔案都在這裡：
%1$@</translation>
    </message>
    <message>
        <source>没有检测到 TesselWhisper</source>
        <translation>沒有檢測到 TesselWhisper</translation>
    </message>
    <message>
        <source>没有检测到 TesselWhisper，Hy-MT2 离线翻译需要它才能工作</source>
        <translation>沒有檢測到 TesselWhisper，Hy-MT2 離線翻譯需要它才能工作</translation>
    </message>
    <message>
        <source>没有检测到 TesselWhisper，请先安装（手动为视频准备好同名 SRT 放回这个文件夹再重新扫描，同样可以走后面的翻译/生成流程）</source>
        <translation>沒有檢測到 TesselWhisper，請先安裝（手動為影片準備好同名 SRT 放回這個資料夾再重新掃描，同樣可以走後面的翻譯/產生流程）</translation>
    </message>
    <message>
        <source>没有正在预览的文件</source>
        <translation>沒有正在預覽的檔案</translation>
    </message>
    <message>
        <source>没有识别到有效语音，请确认视频里有清晰的人声</source>
        <translation>沒有辨識到有效語音，請確認影片裡有清晰的人聲</translation>
    </message>
    <message>
        <source>没有读取源文件或写入目标文件夹的权限</source>
        <translation>沒有讀取來源檔案或寫入目標資料夾的權限</translation>
    </message>
    <message>
        <source>没有读权限</source>
        <translation>沒有讀權限</translation>
    </message>
    <message>
        <source>没有重叠的字幕，无需调整。</source>
        <translation>沒有重疊的字幕，無需調整。</translation>
    </message>
    <message>
        <source>没有需要转换的字形：%1$@ 条字幕都保持原样。「只转字形」只在本机换简繁字形，不会翻译；要把其他语言译成中文，请改选「地道用词」</source>
        <translation>沒有需要轉換的字形：%1$@ 條字幕都保持原樣。「只轉字形」只在本機換簡繁字形，不會翻譯；要把其他語言譯成中文，請改選「地道用詞」</translation>
    </message>
    <message>
        <source>没能从系统钥匙环读取 API Key：%1$@</source>
        <translation>沒能從系統鑰匙環讀取 API Key：%1$@</translation>
    </message>
    <message>
        <source>没能把 API Key 保存到系统钥匙环：%1$@</source>
        <translation>沒能把 API Key 儲存到系統鑰匙環：%1$@</translation>
    </message>
    <message>
        <source>没读成字幕</source>
        <translation>沒讀成字幕</translation>
    </message>
    <message>
        <source>沿着当前筛选/排序后看得见的行走；全文看左下角编辑框，或鼠标悬停</source>
        <translation>沿著目前篩選/排序後看得見的行走；全文看左下角編輯框，或滑鼠懸停</translation>
    </message>
    <message>
        <source>波兰语</source>
        <translation>波蘭語</translation>
    </message>
    <message>
        <source>波纹删除选中的片段</source>
        <translation>波紋刪除選取的片段</translation>
    </message>
    <message>
        <source>注意</source>
        <translation>注意</translation>
    </message>
    <message>
        <source>泰语</source>
        <translation>泰語</translation>
    </message>
    <message>
        <source>海外服务，可用 AI Studio 的免费额度；需要能访问 Gemini 的 API 地址</source>
        <translation>海外服務，可用 AI Studio 的免費額度；需要能存取 Gemini 的 API 網址</translation>
    </message>
    <message>
        <source>海外服务，用 Bearer Key 调用；需要能访问 OpenAI 的 API 地址，国内网络可能要走代理</source>
        <translation>海外服務，用 Bearer Key 調用；需要能存取 OpenAI 的 API 網址，國內網路可能要走代理</translation>
    </message>
    <message>
        <source>海外，翻译质量最好，免费版 Key 以 :fx 结尾，本 App 会自动识别切换到免费版接口</source>
        <translation>海外，翻譯品質最好，免費版 Key 以 :fx 結尾，本 App 會自動辨識切換到免費版介面</translation>
    </message>
    <message>
        <source>消除重叠</source>
        <translation>消除重疊</translation>
    </message>
    <message>
        <source>深色</source>
        <translation>深色</translation>
    </message>
    <message>
        <source>清掉当前这份字幕（不会动磁盘上的 SRT 文件）</source>
        <translation>清掉目前這份字幕（不會動磁碟上的 SRT 檔案）</translation>
    </message>
    <message>
        <source>清空</source>
        <translation>清空</translation>
    </message>
    <message>
        <source>清空失败记录，这些文件会在下次扫描时重新处理</source>
        <translation>清空失敗記錄，這些檔案會在下次掃描時重新處理</translation>
    </message>
    <message>
        <source>清空当前字幕？</source>
        <translation>清空目前字幕？</translation>
    </message>
    <message>
        <source>清除</source>
        <translation>清除</translation>
    </message>
    <message>
        <source>清除已完成</source>
        <translation>清除已完成</translation>
    </message>
    <message>
        <source>源容器 %1$@ 不能跟随写出，成品按 MP4 输出。（可跟随的容器只有 MP4 / MOV / M4V）</source>
        <translation>源容器 %1$@ 不能跟隨寫出，成品按 MP4 輸出。（可跟隨的容器只有 MP4 / MOV / M4V）</translation>
    </message>
    <message>
        <source>源文件无法读取或已损坏</source>
        <translation>來源檔案無法讀取或已損壞</translation>
    </message>
    <message>
        <source>源文件无法读取音视频轨道</source>
        <translation>來源檔案無法讀取影音軌道</translation>
    </message>
    <message>
        <source>源文件里的每一条音轨都写进输出文件</source>
        <translation>來源檔案裡的每一條音軌都寫進輸出檔案</translation>
    </message>
    <message>
        <source>源视频低于所选分辨率时，按原分辨率导出</source>
        <translation>源影片低於所選解析度時，按原解析度匯出</translation>
    </message>
    <message>
        <source>源视频所在目录没有写权限，原文字幕改存到输出目录：%1$@</source>
        <translation>源影片所在目錄沒有寫權限，原文字幕改存到輸出目錄：%1$@</translation>
    </message>
    <message>
        <source>源视频旁边已经有「%1$@」，直接采用它作为原文字幕。</source>
        <translation>源影片旁邊已經有「%1$@」，直接採用它作為原文字幕。</translation>
    </message>
    <message>
        <source>源语言与目标语言相同（%1$@），已跳过翻译</source>
        <translation>源語言與目標語言相同（%1$@），已跳過翻譯</translation>
    </message>
    <message>
        <source>点「导出」时会再确认一次</source>
        <translation>點「匯出」時會再確認一次</translation>
    </message>
    <message>
        <source>点「检查更新」才会联网查一次，**平时不会在后台检查**。更新信息用 Ed25519 签名校验，签名对不上会被直接拒绝；Klemvo 只提示新版本并打开下载页，不会自己下载或安装。</source>
        <translation>點「檢查更新」才會聯網查一次，**平時不會在後台檢查**。更新資訊用 Ed25519 簽名驗證，簽名對不上會被直接拒絕；Klemvo 只提示新版本並開啟下載頁，不會自己下載或安裝。</translation>
    </message>
    <message>
        <source>点一下：右边的实时预览换成这条视频的画面和它自己的第一条字幕</source>
        <translation>點一下：右邊的實時預覽換成這條影片的畫面和它自己的第一條字幕</translation>
    </message>
    <message>
        <source>点击</source>
        <translation>按一下</translation>
    </message>
    <message>
        <source>点选片段后 Backspace 删除 · 原地留空，拖动分割点会磁吸对齐</source>
        <translation>點選片段後 Backspace 刪除 · 原地留空，拖動分割點會磁吸對齊</translation>
    </message>
    <message>
        <source>点选片段后 Backspace 删除 · 后面内容自动贴齐</source>
        <translation>點選片段後 Backspace 刪除 · 後面內容自動貼齊</translation>
    </message>
    <message>
        <source>烧录</source>
        <translation>燒錄</translation>
    </message>
    <message>
        <source>爱沙尼亚语</source>
        <translation>愛沙尼亞語</translation>
    </message>
    <message>
        <source>版本 %1$@</source>
        <translation>版本 %1$@</translation>
    </message>
    <message>
        <source>状态</source>
        <translation>狀態</translation>
    </message>
    <message>
        <source>独立于档位，对长/中/短都生效；当前时机是「翻译后」，所以数的是「译文」字数</source>
        <translation>獨立於檔位，對長/中/短都生效；目前時機是「翻譯後」，所以數的是「譯文」字數</translation>
    </message>
    <message>
        <source>独立于档位，对长/中/短都生效；数的是「原文」字数，译文长度不受它控制</source>
        <translation>獨立於檔位，對長/中/短都生效；數的是「原文」字數，譯文長度不受它控制</translation>
    </message>
    <message>
        <source>独立子文件夹</source>
        <translation>獨立子資料夾</translation>
    </message>
    <message>
        <source>现在在这个名字下的文件不是刚才问的那一个，没有动它。再点一次「重试」，会重新核对。</source>
        <translation>現在在這個名字下的檔案不是剛才問的那一個，沒有動它。再點一次「重試」，會重新核對。</translation>
    </message>
    <message>
        <source>现在还不能导出</source>
        <translation>現在還不能匯出</translation>
    </message>
    <message>
        <source>瑞典语</source>
        <translation>瑞典語</translation>
    </message>
    <message>
        <source>生成失败</source>
        <translation>產生失敗</translation>
    </message>
    <message>
        <source>生成字幕</source>
        <translation>產生字幕</translation>
    </message>
    <message>
        <source>生成字幕和 Hy-MT2 翻译都在本机离线完成，用到的模型第一次使用时下载。在这里可以提前下载，或删除不用的模型腾出磁盘空间。</source>
        <translation>產生字幕和 Hy-MT2 翻譯都在本機離線完成，用到的模型第一次使用時下載。在這裡可以提前下載，或刪除不用的模型騰出磁碟空間。</translation>
    </message>
    <message>
        <source>生成字幕失败</source>
        <translation>產生字幕失敗</translation>
    </message>
    <message>
        <source>生成字幕文件</source>
        <translation>產生字幕檔案</translation>
    </message>
    <message>
        <source>生成字幕需要先下载识别模型。下载完会自动开始生成。</source>
        <translation>產生字幕需要先下載辨識模型。下載完會自動開始產生。</translation>
    </message>
    <message>
        <source>生成视频中</source>
        <translation>產生影片中</translation>
    </message>
    <message>
        <source>生成视频失败：%1$@</source>
        <translation>產生影片失敗：%1$@</translation>
    </message>
    <message>
        <source>用 Klemvo 播放器打开</source>
        <translation>用 Klemvo 播放器開啟</translation>
    </message>
    <message>
        <source>用 TesselWhisper 听写这个视频，生成字幕</source>
        <translation>用 TesselWhisper 聽寫這個影片，產生字幕</translation>
    </message>
    <message>
        <source>用 TesselWhisper 生成字幕</source>
        <translation>用 TesselWhisper 產生字幕</translation>
    </message>
    <message>
        <source>用左边播放器当前停在的位置填进来</source>
        <translation>用左邊播放器目前停在的位置填進來</translation>
    </message>
    <message>
        <source>用所选服务翻译全部字幕</source>
        <translation>用所選服務翻譯全部字幕</translation>
    </message>
    <message>
        <source>用新成品替换「%1$@」？</source>
        <translation>用新成品取代「%1$@」？</translation>
    </message>
    <message>
        <source>用来滤掉几秒的片头碎片。**只取消勾选，不从列表里删**，也不会在你调低阈值时替你勾回来（要勾回来用「全选」）。**探测不到时长的条目永远不过滤**——「不知道多长」不等于「很短」。</source>
        <translation>用來濾掉幾秒的片頭碎片。**只取消勾選，不從清單裡刪**，也不會在你調低閾值時替你勾回來（要勾回來用「全選」）。**探測不到時長的條目永遠不過濾**——「不知道多長」不等於「很短」。</translation>
    </message>
    <message>
        <source>用默认播放器打开</source>
        <translation>用預設播放器開啟</translation>
    </message>
    <message>
        <source>画幅未知</source>
        <translation>畫幅未知</translation>
    </message>
    <message>
        <source>画幅未知 %1$@</source>
        <translation>畫幅未知 %1$@</translation>
    </message>
    <message>
        <source>画质零损失</source>
        <translation>畫質零損失</translation>
    </message>
    <message>
        <source>画质风险高：%1$@ kbps 远低于 %2$@p 建议下限 %3$@ kbps，画面会明显模糊</source>
        <translation>畫質風險高：%1$@ kbps 遠低於 %2$@p 建議下限 %3$@ kbps，畫面會明顯模糊</translation>
    </message>
    <message>
        <source>画质风险高：有效码率约 %1$@ kbps（远低于 %2$@p 建议下限 %3$@ kbps），画面会明显模糊</source>
        <translation>畫質風險高：有效位元率約 %1$@ kbps（遠低於 %2$@p 建議下限 %3$@ kbps），畫面會明顯模糊</translation>
    </message>
    <message>
        <source>画面显示</source>
        <translation>畫面顯示</translation>
    </message>
    <message>
        <source>画面样式与断句</source>
        <translation>畫面樣式與斷句</translation>
    </message>
    <message>
        <source>白字半透底</source>
        <translation>白字半透底</translation>
    </message>
    <message>
        <source>白字垫一层半透明黑底，不带阴影。画面花、明暗交错时最保险。</source>
        <translation>白字墊一層半透明黑底，不帶陰影。畫面花、明暗交錯時最保險。</translation>
    </message>
    <message>
        <source>白字配黑色阴影——默认效果，不改这个开关就是这个样子。</source>
        <translation>白字配黑色陰影——預設效果，不改這個開關就是這個樣子。</translation>
    </message>
    <message>
        <source>白字黑影</source>
        <translation>白字黑影</translation>
    </message>
    <message>
        <source>白转一场</source>
        <translation>白轉一場</translation>
    </message>
    <message>
        <source>百度翻译开放平台</source>
        <translation>百度翻譯開放平台</translation>
    </message>
    <message>
        <source>百度翻译请求失败</source>
        <translation>百度翻譯請求失敗</translation>
    </message>
    <message>
        <source>监听文件夹</source>
        <translation>監聽資料夾</translation>
    </message>
    <message>
        <source>监控的文件夹不见了，正在重新检查工作区</source>
        <translation>監控的資料夾不見了，正在重新檢查工作區</translation>
    </message>
    <message>
        <source>监控的文件夹已不存在或无法访问，已停止 %1$@ 个进行中的任务</source>
        <translation>監控的資料夾已不存在或無法存取，已停止 %1$@ 個進行中的任務</translation>
    </message>
    <message>
        <source>监控的文件夹已不存在或无法访问，自动处理已暂停</source>
        <translation>監控的資料夾已不存在或無法存取，自動處理已暫停</translation>
    </message>
    <message>
        <source>目标体积太小，已按码率下限重新计算：实际输出约 %1$@，比原文件（%2$@）还大，压缩没有意义</source>
        <translation>目標大小太小，已按位元率下限重新計算：實際輸出約 %1$@，比原始檔案（%2$@）還大，壓縮沒有意義</translation>
    </message>
    <message>
        <source>目标封装跟源相同且所有轨都保留，输出内容跟源文件一致；换成其它封装才有实际作用</source>
        <translation>目標封裝跟源相同且所有軌都保留，輸出內容跟來源檔案一致；換成其它封裝才有實際作用</translation>
    </message>
    <message>
        <source>目标文件夹不存在</source>
        <translation>目標資料夾不存在</translation>
    </message>
    <message>
        <source>目标文件夹在处理期间被移走或替换</source>
        <translation>目標資料夾在處理期間被移走或取代</translation>
    </message>
    <message>
        <source>目标文件夹在处理期间被移走或替换，输出没有写入</source>
        <translation>目標資料夾在處理期間被移走或取代，輸出沒有寫入</translation>
    </message>
    <message>
        <source>目标码率下预计输出约 %1$@，比原文件（%2$@）还大，压缩没有意义</source>
        <translation>目標位元率下預計輸出約 %1$@，比原始檔案（%2$@）還大，壓縮沒有意義</translation>
    </message>
    <message>
        <source>目标语言</source>
        <translation>目標語言</translation>
    </message>
    <message>
        <source>目标语言是韩语，而「%1$@」不含韩文字形，韩文会改用内置思源黑体来画</source>
        <translation>目標語言是韓語，而「%1$@」不含韓文字形，韓文會改用內建思源黑體來畫</translation>
    </message>
    <message>
        <source>目标语言是韩语，而「%1$@」不含韩文字形，韩文会改用内置思源黑体来画。想统一字体请选「内置思源黑体」。</source>
        <translation>目標語言是韓語，而「%1$@」不含韓文字形，韓文會改用內建思源黑體來畫。想統一字型請選「內建思源黑體」。</translation>
    </message>
    <message>
        <source>直接加入的 %1$@ 个视频（没有绑定文件夹）</source>
        <translation>直接加入的 %1$@ 個影片（沒有綁定資料夾）</translation>
    </message>
    <message>
        <source>直接加入的视频，不在扫描文件夹里；重新扫描不会把它清掉</source>
        <translation>直接加入的影片，不在掃描資料夾裡；重新掃描不會把它清掉</translation>
    </message>
    <message>
        <source>知道了</source>
        <translation>知道了</translation>
    </message>
    <message>
        <source>短</source>
        <translation>短</translation>
    </message>
    <message>
        <source>短于 %1$@ 秒</source>
        <translation>短於 %1$@ 秒</translation>
    </message>
    <message>
        <source>短于这个时长的 %1$@ 个视频**已自动取消勾选**（条目还在列表里，想跑就自己勾回来）</source>
        <translation>短於這個時長的 %1$@ 個影片**已自動取消勾選**（條目還在清單裡，想跑就自己勾回來）</translation>
    </message>
    <message>
        <source>短的先跑</source>
        <translation>短的先跑</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>確定</translation>
    </message>
    <message>
        <source>磁盘剩余空间不够放临时预览文件</source>
        <translation>磁碟剩餘空間不夠放臨時預覽檔案</translation>
    </message>
    <message>
        <source>磁盘空间不足</source>
        <translation>磁碟空間不足</translation>
    </message>
    <message>
        <source>磁盘空间不足，无法保存模型文件。请清理磁盘后重试。</source>
        <translation>磁碟空間不足，無法儲存模型檔案。請清理磁碟後重試。</translation>
    </message>
    <message>
        <source>磁盘空间不足：还需要约 %1$@，当前只剩 %2$@。请清理磁盘后重试。</source>
        <translation>磁碟空間不足：還需要約 %1$@，目前只剩 %2$@。請清理磁碟後重試。</translation>
    </message>
    <message>
        <source>示例.mp4</source>
        <translation>示例.mp4</translation>
    </message>
    <message>
        <source>示例文字</source>
        <translation>示例文字</translation>
    </message>
    <message>
        <source>示例：原名%1$@.%2$@</source>
        <translation>示例：原名%1$@.%2$@</translation>
    </message>
    <message>
        <source>离底边 %1$@%%</source>
        <translation>離底邊 %1$@%%</translation>
    </message>
    <message>
        <source>离线模型</source>
        <translation>離線模型</translation>
    </message>
    <message>
        <source>移出</source>
        <translation>移出</translation>
    </message>
    <message>
        <source>移出列表（不删除文件）</source>
        <translation>移出清單（不刪除檔案）</translation>
    </message>
    <message>
        <source>移到回收站并替换</source>
        <translation>移到垃圾桶並取代</translation>
    </message>
    <message>
        <source>移动分割点</source>
        <translation>移動分割點</translation>
    </message>
    <message>
        <source>移动原始文件失败，文件保留在「%1$@」原地</source>
        <translation>移動原始檔案失敗，檔案保留在「%1$@」原地</translation>
    </message>
    <message>
        <source>移动目标与源目录相同，已拒绝移动</source>
        <translation>移動目標與源目錄相同，已拒絕移動</translation>
    </message>
    <message>
        <source>移除</source>
        <translation>移除</translation>
    </message>
    <message>
        <source>竖屏</source>
        <translation>竪屏</translation>
    </message>
    <message>
        <source>竖屏 %1$@</source>
        <translation>竪屏 %1$@</translation>
    </message>
    <message>
        <source>竖屏的</source>
        <translation>竪屏的</translation>
    </message>
    <message>
        <source>笔画更粗壮，小字号下也压得住画面。</source>
        <translation>筆畫更粗壯，小字級下也壓得住畫面。</translation>
    </message>
    <message>
        <source>第 %1$@ 条字幕里有无法识别的字节，已换成 �</source>
        <translation>第 %1$@ 條字幕裡有無法辨識的位元組，已換成 �</translation>
    </message>
    <message>
        <source>第 %1$@ 条字幕里有无法识别的字节，都已换成 �</source>
        <translation>第 %1$@ 條字幕裡有無法辨識的位元組，都已換成 �</translation>
    </message>
    <message>
        <source>第 %1$@ 条音轨</source>
        <translation>第 %1$@ 條音軌</translation>
    </message>
    <message>
        <source>第 %1$@ 行格式不对，不是标准 SRT</source>
        <translation>第 %1$@ 行格式不對，不是標準 SRT</translation>
    </message>
    <message>
        <source>第一次使用一个模型时加载会慢一些（可能要一分钟左右）。</source>
        <translation>第一次使用一個模型時載入會慢一些（可能要一分鐘左右）。</translation>
    </message>
    <message>
        <source>第一次使用时需要下载翻译模型（约 1.1 GB），之后完全离线。</source>
        <translation>第一次使用時需要下載翻譯模型（約 1.1 GB），之後完全離線。</translation>
    </message>
    <message>
        <source>第一次使用这个模型需要 3～5 分钟准备，以后就快了</source>
        <translation>第一次使用這個模型需要 3～5 分鐘準備，以後就快了</translation>
    </message>
    <message>
        <source>第一次使用这个模型，系统要先为这台电脑准备模型，大约需要 3～5 分钟，以后就快了。请不要退出 Klemvo。</source>
        <translation>第一次使用這個模型，系統要先為這台電腦準備模型，大約需要 3～5 分鐘，以後就快了。請不要結束 Klemvo。</translation>
    </message>
    <message>
        <source>等待</source>
        <translation>等待</translation>
    </message>
    <message>
        <source>等待中</source>
        <translation>等待中</translation>
    </message>
    <message>
        <source>等待另一个识别任务结束…</source>
        <translation>等待另一個辨識任務結束…</translation>
    </message>
    <message>
        <source>筛选：%1$@</source>
        <translation>篩選：%1$@</translation>
    </message>
    <message>
        <source>筛选：全部</source>
        <translation>篩選：全部</translation>
    </message>
    <message>
        <source>简体 → 繁体（字符级转换）</source>
        <translation>簡體 → 繁體（字元級轉換）</translation>
    </message>
    <message>
        <source>简体中文</source>
        <translation>簡體中文</translation>
    </message>
    <message>
        <source>简繁转换</source>
        <translation>簡繁轉換</translation>
    </message>
    <message>
        <source>简繁转换在本机完成，不产生翻译费用</source>
        <translation>簡繁轉換在本機完成，不產生翻譯費用</translation>
    </message>
    <message>
        <source>简繁转换在这台电脑上完成，字幕内容不会发送给翻译服务商</source>
        <translation>簡繁轉換在這台電腦上完成，字幕內容不會發送給翻譯服務商</translation>
    </message>
    <message>
        <source>简繁转换档位：%1$@</source>
        <translation>簡繁轉換檔位：%1$@</translation>
    </message>
    <message>
        <source>简繁转换说明</source>
        <translation>簡繁轉換說明</translation>
    </message>
    <message>
        <source>简繁转换（已退回字形）</source>
        <translation>簡繁轉換（已退回字形）</translation>
    </message>
    <message>
        <source>粘贴到任意文本编辑器就是一份能打开的小 SRT</source>
        <translation>貼上到任意文字編輯器就是一份能開啟的小 SRT</translation>
    </message>
    <message>
        <source>粘贴字幕</source>
        <translation>貼上字幕</translation>
    </message>
    <message>
        <source>粤语</source>
        <translation>粵語</translation>
    </message>
    <message>
        <source>精确截取、分割和调整视频片段</source>
        <translation>精確截取、分割和調整影片片段</translation>
    </message>
    <message>
        <source>系统已关掉 Klemvo 的通知——**上面这个开关开着也不会有横幅**。请在桌面环境的通知设置里允许 Klemvo 发通知。</source>
        <translation>系統已關掉 Klemvo 的通知——**上面這個開關開著也不會有橫幅**。請在桌面環境的通知設定裡允許 Klemvo 發通知。</translation>
    </message>
    <message>
        <source>系统文件事件不可用，已降级为每 5 秒轮询</source>
        <translation>系統檔案事件不可用，已降級為每 5 秒輪詢</translation>
    </message>
    <message>
        <source>系统钥匙环已锁定，API Key 没能保存：请先解锁钥匙环再试</source>
        <translation>系統鑰匙環已鎖定，API Key 沒能儲存：請先解鎖鑰匙環再試</translation>
    </message>
    <message>
        <source>系统钥匙环已锁定，读不到已保存的 API Key：请先解锁钥匙环再试</source>
        <translation>系統鑰匙環已鎖定，讀不到已儲存的 API Key：請先解鎖鑰匙環再試</translation>
    </message>
    <message>
        <source>紧凑</source>
        <translation>緊湊</translation>
    </message>
    <message>
        <source>繁体 → 简体（字符级转换）</source>
        <translation>繁體 → 簡體（字元級轉換）</translation>
    </message>
    <message>
        <source>繁體中文</source>
        <translation>繁體中文</translation>
    </message>
    <message>
        <source>约 %1$@ 分 %2$@ 秒</source>
        <translation>約 %1$@ 分 %2$@ 秒</translation>
    </message>
    <message>
        <source>约 %1$@ 小时 %2$@ 分</source>
        <translation>約 %1$@ 小時 %2$@ 分</translation>
    </message>
    <message>
        <source>约 %1$@ 秒</source>
        <translation>約 %1$@ 秒</translation>
    </message>
    <message>
        <source>终点</source>
        <translation>終點</translation>
    </message>
    <message>
        <source>终点必须晚于起点</source>
        <translation>終點必須晚於起點</translation>
    </message>
    <message>
        <source>终点时间看不懂，试试 1:30 或 0:01:30.500</source>
        <translation>終點時間看不懂，試試 1:30 或 0:01:30.500</translation>
    </message>
    <message>
        <source>终点超过了视频长度</source>
        <translation>終點超過了影片長度</translation>
    </message>
    <message>
        <source>经典</source>
        <translation>經典</translation>
    </message>
    <message>
        <source>经典：列表右侧一列动作，设置在列表下面，整页一起滚。分步：左边按「选视频 → 生成什么 → 翻译 → 排版 → 输出」从上往下排，右边固定放「开始处理」。两种排法用的是同一份设置，随时切换不丢任何东西。</source>
        <translation>經典：清單右側一列動作，設定在清單下面，整頁一起滾。分步：左邊按「選影片 → 產生甚麼 → 翻譯 → 排版 → 輸出」從上往下排，右邊固定放「開始處理」。兩種排法用的是同一份設定，隨時切換不丟任何東西。</translation>
    </message>
    <message>
        <source>结束时间不晚于开始时间，或正文是空的</source>
        <translation>結束時間不晚於開始時間，或正文是空的</translation>
    </message>
    <message>
        <source>结束时间要比开始时间晚 0.05 秒以上</source>
        <translation>結束時間要比開始時間晚 0.05 秒以上</translation>
    </message>
    <message>
        <source>结束时间，回车或点到别处提交</source>
        <translation>結束時間，回車或點到別處提交</translation>
    </message>
    <message>
        <source>给当前这组设置起个名字。同名会覆盖。</source>
        <translation>給目前這組設定起個名字。同名會覆蓋。</translation>
    </message>
    <message>
        <source>统一 MP4</source>
        <translation>統一 MP4</translation>
    </message>
    <message>
        <source>继续</source>
        <translation>繼續</translation>
    </message>
    <message>
        <source>继续，清空受影响的译文</source>
        <translation>繼續，清空受影響的譯文</translation>
    </message>
    <message>
        <source>续传位置已失效，正在从头重新下载这个文件…</source>
        <translation>續傳位置已失效，正在從頭重新下載這個檔案…</translation>
    </message>
    <message>
        <source>编码格式</source>
        <translation>編碼格式</translation>
    </message>
    <message>
        <source>编辑</source>
        <translation>編輯</translation>
    </message>
    <message>
        <source>编辑、翻译、导入或烧录字幕</source>
        <translation>編輯、翻譯、匯入或燒錄字幕</translation>
    </message>
    <message>
        <source>缩小到原始体积的 %1$@%%</source>
        <translation>縮小到原始大小的 %1$@%%</translation>
    </message>
    <message>
        <source>缺字幕</source>
        <translation>缺字幕</translation>
    </message>
    <message>
        <source>缺字幕 %1$@</source>
        <translation>缺字幕 %1$@</translation>
    </message>
    <message>
        <source>缺字幕的</source>
        <translation>缺字幕的</translation>
    </message>
    <message>
        <source>缺字幕的先识别语音，再按上面两项一路跑完。跑的时候上方有分阶段进度。</source>
        <translation>缺字幕的先辨識語音，再按上面兩項一路跑完。跑的時候上方有分階段進度。</translation>
    </message>
    <message>
        <source>网络不稳定，正在重试 %1$@…</source>
        <translation>網路不穩定，正在重試 %1$@…</translation>
    </message>
    <message>
        <source>网络请求 %1$@ 失败</source>
        <translation>網路請求 %1$@ 失敗</translation>
    </message>
    <message>
        <source>网络连接不稳定，多次重试后仍未成功。请检查网络后点「重试」，已下好的文件不会重下。</source>
        <translation>網路連接不穩定，多次重試後仍未成功。請檢查網路後點「重試」，已下好的檔案不會重下。</translation>
    </message>
    <message>
        <source>罗马尼亚语</source>
        <translation>羅馬尼亞語</translation>
    </message>
    <message>
        <source>翻译</source>
        <translation>翻譯</translation>
    </message>
    <message>
        <source>翻译与样式</source>
        <translation>翻譯與樣式</translation>
    </message>
    <message>
        <source>翻译中 %1$@/%2$@</source>
        <translation>翻譯中 %1$@/%2$@</translation>
    </message>
    <message>
        <source>翻译中 · 共 %1$@ 条，整批送出，引擎不报中途进度</source>
        <translation>翻譯中 · 共 %1$@ 條，整批送出，引擎不報中途進度</translation>
    </message>
    <message>
        <source>翻译中…</source>
        <translation>翻譯中…</translation>
    </message>
    <message>
        <source>翻译全部</source>
        <translation>翻譯全部</translation>
    </message>
    <message>
        <source>翻译前</source>
        <translation>翻譯前</translation>
    </message>
    <message>
        <source>翻译后</source>
        <translation>翻譯後</translation>
    </message>
    <message>
        <source>翻译失败</source>
        <translation>翻譯失敗</translation>
    </message>
    <message>
        <source>翻译字幕</source>
        <translation>翻譯字幕</translation>
    </message>
    <message>
        <source>翻译引擎</source>
        <translation>翻譯引擎</translation>
    </message>
    <message>
        <source>翻译成哪种语言</source>
        <translation>翻譯成哪種語言</translation>
    </message>
    <message>
        <source>翻译服务 API 设置</source>
        <translation>翻譯服務 API 設定</translation>
    </message>
    <message>
        <source>翻译服务出错（HTTP %1$@）：%2$@</source>
        <translation>翻譯服務出錯（HTTP %1$@）：%2$@</translation>
    </message>
    <message>
        <source>翻译服务商申请入口</source>
        <translation>翻譯服務商申請入口</translation>
    </message>
    <message>
        <source>翻译服务返回的内容无法解析</source>
        <translation>翻譯服務傳回的內容無法解析</translation>
    </message>
    <message>
        <source>翻译模型已下载，可以离线使用</source>
        <translation>翻譯模型已下載，可以離線使用</translation>
    </message>
    <message>
        <source>翻译结果条数不匹配（应为 %1$@ 条，实际 %2$@ 条），已跳过这批，不写回字幕</source>
        <translation>翻譯結果條數不匹配（應為 %1$@ 條，實際 %2$@ 條），已跳過這批，不寫回字幕</translation>
    </message>
    <message>
        <source>翻译额度/限流，已自动暂停</source>
        <translation>翻譯額度/限流，已自動暫停</translation>
    </message>
    <message>
        <source>翻译额度或限流</source>
        <translation>翻譯額度或限流</translation>
    </message>
    <message>
        <source>耗时</source>
        <translation>耗時</translation>
    </message>
    <message>
        <source>耗时和体积的系数是在本机实测出来的（720p / 1080p / 4K 各真跑过一遍），但仍然是粗估：换机器、换素材复杂度都会差；翻译和识别的网络耗时完全没算在内。</source>
        <translation>耗時和大小的系數是在本機實測出來的（720p / 1080p / 4K 各真跑過一遍），但仍然是粗估：換機器、換素材複雜度都會差；翻譯和辨識的網路耗時完全沒算在內。</translation>
    </message>
    <message>
        <source>腾讯云机器翻译</source>
        <translation>騰訊雲機器翻譯</translation>
    </message>
    <message>
        <source>腾讯官方翻译模型，本机离线运行，不联网、不产生费用</source>
        <translation>騰訊官方翻譯模型，本機離線執行，不聯網、不產生費用</translation>
    </message>
    <message>
        <source>自动处理</source>
        <translation>自動處理</translation>
    </message>
    <message>
        <source>自动处理已关闭</source>
        <translation>自動處理已關閉</translation>
    </message>
    <message>
        <source>自动应用预设</source>
        <translation>自動應用預設</translation>
    </message>
    <message>
        <source>自动检测</source>
        <translation>自動檢測</translation>
    </message>
    <message>
        <source>自动（外挂优先）</source>
        <translation>自動（外掛優先）</translation>
    </message>
    <message>
        <source>自定义</source>
        <translation>自訂</translation>
    </message>
    <message>
        <source>自定义 OpenAI 兼容接口</source>
        <translation>自訂 OpenAI 相容介面</translation>
    </message>
    <message>
        <source>自定义…</source>
        <translation>自訂…</translation>
    </message>
    <message>
        <source>自定义接口地址必须以 https:// 开头（本机地址除外），否则 API Key 会被明文发送</source>
        <translation>自訂介面網址必須以 https:// 開頭（本機網址除外），否則 API Key 會被明文發送</translation>
    </message>
    <message>
        <source>自己填 Base URL、Key 和 Model；Kimi、DeepSeek、SiliconFlow 等兼容 OpenAI 的服务都能用</source>
        <translation>自己填 Base URL、Key 和 Model；Kimi、DeepSeek、SiliconFlow 等相容 OpenAI 的服務都能用</translation>
    </message>
    <message>
        <source>舒展</source>
        <translation>舒展</translation>
    </message>
    <message>
        <source>芬兰语</source>
        <translation>芬蘭語</translation>
    </message>
    <message>
        <source>范围</source>
        <translation>範圍</translation>
    </message>
    <message>
        <source>荷兰语</source>
        <translation>荷蘭語</translation>
    </message>
    <message>
        <source>获取 API Key</source>
        <translation>獲取 API Key</translation>
    </message>
    <message>
        <source>获取 TesselWhisper</source>
        <translation>獲取 TesselWhisper</translation>
    </message>
    <message>
        <source>衬线宋体，纪录片/正式内容常用。</source>
        <translation>襯線宋體，紀錄片/正式內容常用。</translation>
    </message>
    <message>
        <source>要生成什么</source>
        <translation>要產生甚麼</translation>
    </message>
    <message>
        <source>要留下剪辑，请先在「剪辑」里用「开始处理」导出。</source>
        <translation>要留下剪輯，請先在「剪輯」裡用「開始處理」匯出。</translation>
    </message>
    <message>
        <source>要留下字幕，请先用「导出字幕」存成文件。</source>
        <translation>要留下字幕，請先用「匯出字幕」存成檔案。</translation>
    </message>
    <message>
        <source>要选中 2 行以上</source>
        <translation>要選取 2 行以上</translation>
    </message>
    <message>
        <source>视频 → 字幕</source>
        <translation>影片 → 字幕</translation>
    </message>
    <message>
        <source>视频与音频都跟随源文件码率，体积接近原片，重编码带来的画质损失最小。</source>
        <translation>影片與音訊都跟隨來源檔案位元率，大小接近原片，重編碼帶來的畫質損失最小。</translation>
    </message>
    <message>
        <source>视频内嵌的字幕轨</source>
        <translation>影片內嵌的字幕軌</translation>
    </message>
    <message>
        <source>视频实际的帧率</source>
        <translation>影片實際的影格率</translation>
    </message>
    <message>
        <source>视频已内嵌软字幕</source>
        <translation>影片已內嵌軟字幕</translation>
    </message>
    <message>
        <source>视频所在的文件夹在列入列表之后被移走或换成了别的文件夹，没有从中读取，也没有往里写；请重新扫描这个文件夹</source>
        <translation>影片所在的資料夾在列入清單之後被移走或換成了別的資料夾，沒有從中讀取，也沒有往裡寫；請重新掃描這個資料夾</translation>
    </message>
    <message>
        <source>视频所在的文件夹在处理期间被移走或替换，没有从中读取</source>
        <translation>影片所在的資料夾在處理期間被移走或取代，沒有從中讀取</translation>
    </message>
    <message>
        <source>视频码率</source>
        <translation>影片位元率</translation>
    </message>
    <message>
        <source>视频码率要在 %1$@ 到 %2$@ kbps 之间</source>
        <translation>影片位元率要在 %1$@ 到 %2$@ kbps 之間</translation>
    </message>
    <message>
        <source>视频编码 %1$@ 与 %2$@ 封装不兼容，需要重新编码</source>
        <translation>視訊編碼 %1$@ 與 %2$@ 封裝不相容，需要重新編碼</translation>
    </message>
    <message>
        <source>视频编码 %1$@ 系统无法解码，暂不支持字幕预览与烧录（转换 Tab 仍可正常转换该文件）</source>
        <translation>視訊編碼 %1$@ 系統無法解碼，暫不支援字幕預覽與燒錄（轉換 Tab 仍可正常轉換該檔案）</translation>
    </message>
    <message>
        <source>视频预览</source>
        <translation>影片預覽</translation>
    </message>
    <message>
        <source>让成品在网页和局域网里能边下边播，不用等整个文件下载完；画面和音频不会重新编码</source>
        <translation>讓成品在網頁和局域網裡能邊下邊播，不用等整個檔案下載完；畫面和音訊不會重新編碼</translation>
    </message>
    <message>
        <source>让相邻两条字幕之间至少隔开这段时间</source>
        <translation>讓相鄰兩條字幕之間至少隔開這段時間</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>設定</translation>
    </message>
    <message>
        <source>设置…</source>
        <translation>設定…</translation>
    </message>
    <message>
        <source>设置偏移时间</source>
        <translation>設定偏移時間</translation>
    </message>
    <message>
        <source>设置容器格式/分辨率后，烧录字幕并导出成新视频</source>
        <translation>設定容器格式/解析度後，燒錄字幕並匯出成新影片</translation>
    </message>
    <message>
        <source>设置新开始时间</source>
        <translation>設定新開始時間</translation>
    </message>
    <message>
        <source>设置（Ctrl+,）</source>
        <translation>設定（Ctrl+,）</translation>
    </message>
    <message>
        <source>识别 → 翻译 → 压制</source>
        <translation>辨識 → 翻譯 → 壓制</translation>
    </message>
    <message>
        <source>识别中</source>
        <translation>辨識中</translation>
    </message>
    <message>
        <source>识别中 · %1$@%2$@</source>
        <translation>辨識中 · %1$@%2$@</translation>
    </message>
    <message>
        <source>识别中…</source>
        <translation>辨識中…</translation>
    </message>
    <message>
        <source>识别出的原文 SRT → 写回源视频旁边（源文件夹）。已经有同名 SRT 时一律采用已有那份，不覆盖。</source>
        <translation>辨識出的原文 SRT → 寫回源影片旁邊（來源檔案夾）。已經有同名 SRT 時一律採用已有那份，不覆蓋。</translation>
    </message>
    <message>
        <source>识别字幕</source>
        <translation>辨識字幕</translation>
    </message>
    <message>
        <source>识别引擎把一句话切成几段时，按句末标点合成一条（最长 7 秒、最多 4 段）；识别结果里没有句末标点时保持原样。只影响之后生成的字幕。</source>
        <translation>辨識引擎把一句話切成幾段時，按句末標點合成一條（最長 7 秒、最多 4 段）；辨識結果裡沒有句末標點時保持原樣。只影響之後產生的字幕。</translation>
    </message>
    <message>
        <source>识别引擎给出几段就是几条字幕：不加提示语、不合并、不切分，和常见桌面转写软件默认给出的结果一样。只影响之后生成的字幕。</source>
        <translation>辨識引擎給出幾段就是幾條字幕：不加提示語、不合併、不切分，和常見桌面轉錄軟體預設給出的結果一樣。只影響之後產生的字幕。</translation>
    </message>
    <message>
        <source>识别模型</source>
        <translation>辨識模型</translation>
    </message>
    <message>
        <source>识别没有返回结果</source>
        <translation>辨識沒有返回結果</translation>
    </message>
    <message>
        <source>识别生成的字幕还没有导出，会丢失，且无法撤销。</source>
        <translation>辨識產生的字幕還沒有匯出，會丟失，且無法復原。</translation>
    </message>
    <message>
        <source>识别结果异常：%1$@–%2$@ 这一段是同一句话大段重复，是语音识别的「幻觉循环」（常见于识别语言判断错误、背景音乐或长时间静音）。结果没有写入，也没有拿去翻译。

可以用 TesselWhisper 单独打开这个视频检查识别结果，或者自己准备一份同名 SRT 放在视频旁边，再重新导入。</source>
        <translation>辨識結果異常：%1$@–%2$@ 這一段是同一句話大段重複，是語音辨識的「幻覺循環」（常見於辨識語言判斷錯誤、背景音樂或長時間靜音）。結果沒有寫入，也沒有拿去翻譯。

可以用 TesselWhisper 單獨開啟這個影片檢查辨識結果，或者自己準備一份同名 SRT 放在影片旁邊，再重新匯入。</translation>
    </message>
    <message>
        <source>识别结果异常：%1$@–%2$@ 这一段是同一句话大段重复，是语音识别的「幻觉循环」（常见于识别语言判断错误、背景音乐或长时间静音）。结果没有写入，也没有拿去翻译。

可以自己准备一份同名 SRT 放在视频旁边，再重新导入。</source>
        <translation>辨識結果異常：%1$@–%2$@ 這一段是同一句話大段重複，是語音辨識的「幻覺循環」（常見於辨識語言判斷錯誤、背景音樂或長時間靜音）。結果沒有寫入，也沒有拿去翻譯。

可以自己準備一份同名 SRT 放在影片旁邊，再重新匯入。</translation>
    </message>
    <message>
        <source>识别语言</source>
        <translation>辨識語言</translation>
    </message>
    <message>
        <source>译文</source>
        <translation>譯文</translation>
    </message>
    <message>
        <source>译文 SRT</source>
        <translation>譯文 SRT</translation>
    </message>
    <message>
        <source>译文 TXT</source>
        <translation>譯文 TXT</translation>
    </message>
    <message>
        <source>译文已经在磁盘上了，这一轮不会再花翻译字符</source>
        <translation>譯文已經在磁碟上了，這一輪不會再花翻譯字元</translation>
    </message>
    <message>
        <source>译文解码失败</source>
        <translation>譯文解碼失敗</translation>
    </message>
    <message>
        <source>该文件没有可提取的音轨</source>
        <translation>該檔案沒有可擷取的音軌</translation>
    </message>
    <message>
        <source>该文件没有视频轨道，无法烧录字幕</source>
        <translation>該檔案沒有視訊軌道，無法燒錄字幕</translation>
    </message>
    <message>
        <source>该文件的视频编码系统无法解码（如 VP9 / AV1），暂不支持字幕烧录（转换 Tab 仍可正常转换该文件）</source>
        <translation>該檔案的視訊編碼系統無法解碼（如 VP9 / AV1），暫不支援字幕燒錄（轉換 Tab 仍可正常轉換該檔案）</translation>
    </message>
    <message>
        <source>该文件系统无法读取，暂不支持字幕预览与烧录（转换 Tab 仍可正常转换该文件）</source>
        <translation>該檔案系統無法讀取，暫不支援字幕預覽與燒錄（轉換 Tab 仍可正常轉換該檔案）</translation>
    </message>
    <message>
        <source>该音轨不支持</source>
        <translation>該音軌不支援</translation>
    </message>
    <message>
        <source>语言</source>
        <translation>語言</translation>
    </message>
    <message>
        <source>语言名称</source>
        <translation>語言名稱</translation>
    </message>
    <message>
        <source>语言标记</source>
        <translation>語言標記</translation>
    </message>
    <message>
        <source>语言：%1$@</source>
        <translation>語言：%1$@</translation>
    </message>
    <message>
        <source>语速过快</source>
        <translation>語速過快</translation>
    </message>
    <message>
        <source>语音转字幕由 TesselWhisper 提供，安装后即可在这里直接生成字幕。</source>
        <translation>語音轉字幕由 TesselWhisper 提供，安裝後即可在這裡直接產生字幕。</translation>
    </message>
    <message>
        <source>请先导入视频，再导入字幕</source>
        <translation>請先匯入影片，再匯入字幕</translation>
    </message>
    <message>
        <source>请求失败</source>
        <translation>請求失敗</translation>
    </message>
    <message>
        <source>请求过于频繁，已达到该服务商的限流</source>
        <translation>請求過於頻繁，已達到該服務商的限流</translation>
    </message>
    <message>
        <source>请添加换行来设置拆分点</source>
        <translation>請添加換行來設定拆分點</translation>
    </message>
    <message>
        <source>请自行检查</source>
        <translation>請自行檢查</translation>
    </message>
    <message>
        <source>读不了字幕文件「%1$@」：%2$@</source>
        <translation>讀不了字幕檔案「%1$@」：%2$@</translation>
    </message>
    <message>
        <source>读不出源文件或输出文件的时长，无法核对输出是否完整，请自行检查</source>
        <translation>讀不出來源檔案或輸出檔案的時長，無法核對輸出是否完整，請自行檢查</translation>
    </message>
    <message>
        <source>读不到原文字幕「%1$@」</source>
        <translation>讀不到原文字幕「%1$@」</translation>
    </message>
    <message>
        <source>读取中</source>
        <translation>讀取中</translation>
    </message>
    <message>
        <source>读取中…</source>
        <translation>讀取中…</translation>
    </message>
    <message>
        <source>读取媒体信息失败：</source>
        <translation>讀取媒體資訊失敗：</translation>
    </message>
    <message>
        <source>读取媒体信息失败：%1$@</source>
        <translation>讀取媒體資訊失敗：%1$@</translation>
    </message>
    <message>
        <source>调整字幕位置</source>
        <translation>調整字幕位置</translation>
    </message>
    <message>
        <source>起止时间</source>
        <translation>起止時間</translation>
    </message>
    <message>
        <source>起点</source>
        <translation>起點</translation>
    </message>
    <message>
        <source>起点时间看不懂，试试 1:30 或 0:01:30.500</source>
        <translation>起點時間看不懂，試試 1:30 或 0:01:30.500</translation>
    </message>
    <message>
        <source>起点正好落在关键帧上 · 成品约 %1$@</source>
        <translation>起點正好落在關鍵影格上 · 成品約 %1$@</translation>
    </message>
    <message>
        <source>越南语</source>
        <translation>越南語</translation>
    </message>
    <message>
        <source>跟下一条的时间叠在一起</source>
        <translation>跟下一條的時間疊在一起</translation>
    </message>
    <message>
        <source>跟列表一致</source>
        <translation>跟清單一致</translation>
    </message>
    <message>
        <source>跟随原文件</source>
        <translation>跟隨原始檔案</translation>
    </message>
    <message>
        <source>跟随系统</source>
        <translation>跟隨系統</translation>
    </message>
    <message>
        <source>跳过</source>
        <translation>跳過</translation>
    </message>
    <message>
        <source>跳过翻译</source>
        <translation>跳過翻譯</translation>
    </message>
    <message>
        <source>转换</source>
        <translation>轉換</translation>
    </message>
    <message>
        <source>转换后</source>
        <translation>轉換後</translation>
    </message>
    <message>
        <source>转换失败：</source>
        <translation>轉換失敗：</translation>
    </message>
    <message>
        <source>转换失败：ffmpeg 报了错，原话已写入日志</source>
        <translation>轉換失敗：ffmpeg 報了錯，原話已寫入日誌</translation>
    </message>
    <message>
        <source>转换成功后，把原始文件移到「%1$@」</source>
        <translation>轉換成功後，把原始檔案移到「%1$@」</translation>
    </message>
    <message>
        <source>转换或批量字幕还没有完成。退出会停止这些任务，并删除未完成的输出文件。</source>
        <translation>轉換或批次字幕還沒有完成。結束會停止這些任務，並刪除未完成的輸出檔案。</translation>
    </message>
    <message>
        <source>转换格式、压缩体积或调整编码参数</source>
        <translation>轉換格式、壓縮大小或調整編碼參數</translation>
    </message>
    <message>
        <source>转换此文件</source>
        <translation>轉換此檔案</translation>
    </message>
    <message>
        <source>转换结果</source>
        <translation>轉換結果</translation>
    </message>
    <message>
        <source>转换进度与结果在工具栏的「队列」里查看。</source>
        <translation>轉換進度與結果在工具列的「佇列」裡查看。</translation>
    </message>
    <message>
        <source>转格式 / 压缩</source>
        <translation>轉格式 / 壓縮</translation>
    </message>
    <message>
        <source>软件更新</source>
        <translation>軟體更新</translation>
    </message>
    <message>
        <source>软字幕</source>
        <translation>軟字幕</translation>
    </message>
    <message>
        <source>软字幕会原样复制视频：不应用剪辑，分辨率和画质不变</source>
        <translation>軟字幕會原樣複製影片：不應用剪輯，解析度和畫質不變</translation>
    </message>
    <message>
        <source>软字幕封装 → %1$@</source>
        <translation>軟字幕封裝 → %1$@</translation>
    </message>
    <message>
        <source>输出</source>
        <translation>輸出</translation>
    </message>
    <message>
        <source>输出会镜像「%1$@」下的子文件夹结构，不会拍平到一个目录。</source>
        <translation>輸出會鏡像「%1$@」下的子資料夾結構，不會拍平到一個目錄。</translation>
    </message>
    <message>
        <source>输出位置就是正在转换的源文件。请换一个文件名或文件夹。</source>
        <translation>輸出位置就是正在轉換的來源檔案。請換一個檔名或資料夾。</translation>
    </message>
    <message>
        <source>输出只有 %1$@，应为 %2$@：源文件可能不完整或读取中断</source>
        <translation>輸出只有 %1$@，應為 %2$@：來源檔案可能不完整或讀取中斷</translation>
    </message>
    <message>
        <source>输出封装</source>
        <translation>輸出封裝</translation>
    </message>
    <message>
        <source>输出文件不存在或为空，已保留原始文件不移动</source>
        <translation>輸出檔案不存在或為空，已保留原始檔案不移動</translation>
    </message>
    <message>
        <source>输出文件无法读取</source>
        <translation>輸出檔案無法讀取</translation>
    </message>
    <message>
        <source>输出文件的画面和声音不同步（相差 %1$@ 秒）</source>
        <translation>輸出檔案的畫面和聲音不同步（相差 %1$@ 秒）</translation>
    </message>
    <message>
        <source>输出文件里没有声音</source>
        <translation>輸出檔案裡沒有聲音</translation>
    </message>
    <message>
        <source>输出文件里没有画面</source>
        <translation>輸出檔案裡沒有畫面</translation>
    </message>
    <message>
        <source>输出画质</source>
        <translation>輸出畫質</translation>
    </message>
    <message>
        <source>输出目录建不出来或写不进去，翻译没有开始（额度一点没花）：%1$@

</source>
        <translation>輸出目錄建不出來或寫不進去，翻譯沒有開始（額度一點沒花）：%1$@

</translation>
    </message>
    <message>
        <source>输出约 %1$@，比目标（约 %2$@）大不少：这个文件压不到所选的大小</source>
        <translation>輸出約 %1$@，比目標（約 %2$@）大不少：這個檔案壓不到所選的大小</translation>
    </message>
    <message>
        <source>输出纯视频，不带任何音轨</source>
        <translation>輸出純影片，不帶任何音軌</translation>
    </message>
    <message>
        <source>输出设置</source>
        <translation>輸出設定</translation>
    </message>
    <message>
        <source>输出路径不能和源文件相同，请选择另一个位置或文件名</source>
        <translation>輸出路徑不能和來源檔案相同，請選擇另一個位置或檔名</translation>
    </message>
    <message>
        <source>输出路径与源文件相同，已拒绝执行</source>
        <translation>輸出路徑與來源檔案相同，已拒絕執行</translation>
    </message>
    <message>
        <source>输出长达 %1$@，应为 %2$@：有内容超出了源文件的长度</source>
        <translation>輸出長達 %1$@，應為 %2$@：有內容超出了來源檔案的長度</translation>
    </message>
    <message>
        <source>边下边播</source>
        <translation>邊下邊播</translation>
    </message>
    <message>
        <source>返回修改</source>
        <translation>返回修改</translation>
    </message>
    <message>
        <source>还原全部剪辑</source>
        <translation>還原全部剪輯</translation>
    </message>
    <message>
        <source>还没有产出任何文件，这个文件夹尚未创建</source>
        <translation>還沒有產出任何檔案，這個資料夾尚未建立</translation>
    </message>
    <message>
        <source>还没有勾选任何条目，没有可统计的内容</source>
        <translation>還沒有勾選任何條目，沒有可統計的內容</translation>
    </message>
    <message>
        <source>还没有填写该服务商的 API Key</source>
        <translation>還沒有填寫該服務商的 API Key</translation>
    </message>
    <message>
        <source>还没有字幕内容</source>
        <translation>還沒有字幕內容</translation>
    </message>
    <message>
        <source>还没有字幕可导出</source>
        <translation>還沒有字幕可匯出</translation>
    </message>
    <message>
        <source>还没有字幕可清</source>
        <translation>還沒有字幕可清</translation>
    </message>
    <message>
        <source>还没有导出的剪辑</source>
        <translation>還沒有匯出的剪輯</translation>
    </message>
    <message>
        <source>还没有导出的字幕</source>
        <translation>還沒有匯出的字幕</translation>
    </message>
    <message>
        <source>还没问过系统权限：第一次批处理跑完时会弹一次框，同意之后才会有横幅。</source>
        <translation>還沒問過系統權限：第一次批處理跑完時會彈一次框，同意之後才會有橫幅。</translation>
    </message>
    <message>
        <source>这一列怎么用</source>
        <translation>這一列怎麼用</translation>
    </message>
    <message>
        <source>这一批要用到下面的离线模型，下载完会自动开始处理。</source>
        <translation>這一批要用到下面的離線模型，下載完會自動開始處理。</translation>
    </message>
    <message>
        <source>这一档每条字幕是「译文在上、原文在下」两行（跟「原上译下」只差顺序，成品是另一个文件名，不会互相顶掉），会按画面宽度自动换行；统一样式对所有勾选的视频生效。</source>
        <translation>這一檔每條字幕是「譯文在上、原文在下」兩行（跟「原上譯下」只差順序，成品是另一個檔名，不會互相頂掉），會按畫面寬度自動換行；統一樣式對所有勾選的影片生效。</translation>
    </message>
    <message>
        <source>这一段会比你选的长很多</source>
        <translation>這一段會比你選的長很多</translation>
    </message>
    <message>
        <source>这一轮是被「停止」结束的，没跑到的条目还留在列表里，点主按钮可以接着跑。</source>
        <translation>這一輪是被「停止」結束的，沒跑到的條目還留在清單裡，點主按鈕可以接著跑。</translation>
    </message>
    <message>
        <source>这一轮是被「停止」结束的，没跑到的条目还留在列表里，点主按钮可以接着跑。字符数按送去翻译的原文算；额度重试会重复发送，服务商那边的实际扣费可能更高。</source>
        <translation>這一輪是被「停止」結束的，沒跑到的條目還留在清單裡，點主按鈕可以接著跑。字元數按送去翻譯的原文算；額度重試會重複發送，服務商那邊的實際扣費可能更高。</translation>
    </message>
    <message>
        <source>这三个文件夹你可以在文件管理器里随意改名或调整顺序，App 会按文件夹身份自动跟随；但如果把它们移出工作区或移到更深的层级，自动处理会暂停并提示你。</source>
        <translation>這三個資料夾你可以在檔案管理員裡隨意改名或調整順序，App 會按資料夾身份自動跟隨；但如果把它們移出工作區或移到更深的層級，自動處理會暫停並提示你。</translation>
    </message>
    <message>
        <source>这个文件不是 UTF-8，已按 %1$@ 编码读取</source>
        <translation>這個檔案不是 UTF-8，已按 %1$@ 編碼讀取</translation>
    </message>
    <message>
        <source>这个文件不是批量字幕生成的。替换前它会先移到回收站，需要时可以从回收站找回。</source>
        <translation>這個檔案不是批次字幕產生的。取代前它會先移到垃圾桶，需要時可以從垃圾桶找回。</translation>
    </message>
    <message>
        <source>这个文件在所选起点之前最近的关键帧是 %1$@，而不重新编码就只能从关键帧开始，所以起点被拉到了那里。想要一帧不差，请用「剪辑」Tab（那条会重新编码）。</source>
        <translation>這個檔案在所選起點之前最近的關鍵影格是 %1$@，而不重新編碼就只能從關鍵影格開始，所以起點被拉到了那裡。想要一幀不差，請用「剪輯」Tab（那條會重新編碼）。</translation>
    </message>
    <message>
        <source>这个文件夹里没有可导入的视频</source>
        <translation>這個資料夾裡沒有可匯入的影片</translation>
    </message>
    <message>
        <source>这个文件提取不出音频</source>
        <translation>這個檔案擷取不出音訊</translation>
    </message>
    <message>
        <source>这个文件是播放列表或文件清单，不是媒体文件</source>
        <translation>這個檔案是播放清單或檔案清單，不是媒體檔案</translation>
    </message>
    <message>
        <source>这个文件没有音轨</source>
        <translation>這個檔案沒有音軌</translation>
    </message>
    <message>
        <source>这个文件里没有可识别的音轨</source>
        <translation>這個檔案裡沒有可辨識的音軌</translation>
    </message>
    <message>
        <source>这个模型还没下载。请先在 TesselWhisper 的「模型管理」里下载，或换一个已下载的模型。</source>
        <translation>這個模型還沒下載。請先在 TesselWhisper 的「模型管理」裡下載，或換一個已下載的模型。</translation>
    </message>
    <message>
        <source>这个模型还没下载（%1$@）。点「下载并开始」，下载完会自动开始生成字幕。</source>
        <translation>這個模型還沒下載（%1$@）。點「下載並開始」，下載完會自動開始產生字幕。</translation>
    </message>
    <message>
        <source>这个模型还没下载（%1$@），点「开始处理」时会先下载。</source>
        <translation>這個模型還沒下載（%1$@），點「開始處理」時會先下載。</translation>
    </message>
    <message>
        <source>这个版本内置的更新公钥无效，无法校验更新信息。</source>
        <translation>這個版本內建的更新公鑰無效，無法驗證更新資訊。</translation>
    </message>
    <message>
        <source>这个版本没有内置更新源，无法在应用里检查更新。</source>
        <translation>這個版本沒有內建更新來源，無法在應用裡檢查更新。</translation>
    </message>
    <message>
        <source>这个视频文件在加入列表之后被换成了别的文件，没有读取它；请把它从列表移除后重新加入</source>
        <translation>這個影片檔案在加入清單之後被換成了別的檔案，沒有讀取它；請把它從清單移除後重新加入</translation>
    </message>
    <message>
        <source>这个视频旁边有同名的「%1$@」，但它读不到（%2$@）。

两种解法：① 让它能读（加上读权限、换成真正的字幕文件，或者把视频和它复制到自己的文件夹），再用上面的「扫描文件夹…」导入**整个文件夹**；② 在「加入视频…」的面板里把视频和一份能读的 `.srt` **一起选中**再加入。

在那之前这一条不做识别：识别结果要写的正是这个文件名，而它不是本程序写的，一律不覆盖。</source>
        <translation>這個影片旁邊有同名的「%1$@」，但它讀不到（%2$@）。

兩種解法：① 讓它能讀（加上讀權限、換成真正的字幕檔案，或者把影片和它複製到自己的資料夾），再用上面的「掃描資料夾…」匯入**整個資料夾**；② 在「加入影片…」的面板裡把影片和一份能讀的 `.srt` **一起選取**再加入。

在那之前這一條不做辨識：辨識結果要寫的正是這個檔名，而它不是本程式寫的，一律不覆蓋。</translation>
    </message>
    <message>
        <source>这些会随它一起丢失，且无法撤销：%1$@。</source>
        <translation>這些會隨它一起丟失，且無法復原：%1$@。</translation>
    </message>
    <message>
        <source>这份字幕还没有译文，无法导出译文。请先翻译，或改为导出原文。</source>
        <translation>這份字幕還沒有譯文，無法匯出譯文。請先翻譯，或改為匯出原文。</translation>
    </message>
    <message>
        <source>这几个按钮分别做什么、怎么选</source>
        <translation>這幾個按鈕分別做甚麼、怎麼選</translation>
    </message>
    <message>
        <source>这句偏长，点击自动切成两句</source>
        <translation>這句偏長，按一下自動切成兩句</translation>
    </message>
    <message>
        <source>这台电脑上还没有这个识别引擎</source>
        <translation>這台電腦上還沒有這個辨識引擎</translation>
    </message>
    <message>
        <source>这台电脑内存约 %1$@ GB，Large v2 需要 12 GB 以上，请改用 Turbo</source>
        <translation>這台電腦記憶體約 %1$@ GB，Large v2 需要 12 GB 以上，請改用 Turbo</translation>
    </message>
    <message>
        <source>这台电脑内存约 %1$@ GB，完整版需要 12 GB 以上，请改用 Turbo</source>
        <translation>這台電腦記憶體約 %1$@ GB，完整版需要 12 GB 以上，請改用 Turbo</translation>
    </message>
    <message>
        <source>这台电脑没有安装 ffmpeg</source>
        <translation>這台電腦沒有安裝 ffmpeg</translation>
    </message>
    <message>
        <source>这台电脑没有安装 ffmpeg / ffprobe</source>
        <translation>這台電腦沒有安裝 ffmpeg / ffprobe</translation>
    </message>
    <message>
        <source>这是一行示例字幕，用来检查字号和位置</source>
        <translation>這是一行示例字幕，用來檢查字級和位置</translation>
    </message>
    <message>
        <source>这次会改动 %1$@ 行</source>
        <translation>這次會改動 %1$@ 行</translation>
    </message>
    <message>
        <source>这组参数有画质风险</source>
        <translation>這組參數有畫質風險</translation>
    </message>
    <message>
        <source>进行中</source>
        <translation>進行中</translation>
    </message>
    <message>
        <source>连不上网络，正在重试 %1$@…</source>
        <translation>連不上網路，正在重試 %1$@…</translation>
    </message>
    <message>
        <source>连不上网络：两个下载源都无法连接。请确认这台电脑已联网后点「重试」，已下好的文件不会重下。</source>
        <translation>連不上網路：兩個下載源都無法連接。請確認這台電腦已聯網後點「重試」，已下好的檔案不會重下。</translation>
    </message>
    <message>
        <source>连惯用语一起改成目标地区的说法（转繁体就是台湾本土惯用词语），交给上面选中的翻译引擎重写，代价是慢（约 0.45 秒一条）。</source>
        <translation>連慣用語一起改成目標地區的說法（轉繁體就是台灣本土慣用詞語），交給上面選取的翻譯引擎重寫，代價是慢（約 0.45 秒一條）。</translation>
    </message>
    <message>
        <source>连续选中一段文件</source>
        <translation>連續選取一段檔案</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>結束</translation>
    </message>
    <message>
        <source>退出 Klemvo</source>
        <translation>結束 Klemvo</translation>
    </message>
    <message>
        <source>退出专注</source>
        <translation>結束專注</translation>
    </message>
    <message>
        <source>退出后这些都不会保留。</source>
        <translation>結束後這些都不會保留。</translation>
    </message>
    <message>
        <source>送去翻译</source>
        <translation>送去翻譯</translation>
    </message>
    <message>
        <source>选一个文件夹作为工作区，Klemvo 会在里面建立三个子文件夹。只有「%1$@」会被监控，**含它下面所有子文件夹**。</source>
        <translation>選一個資料夾作為工作區，Klemvo 會在裡面建立三個子資料夾。只有「%1$@」會被監控，**含它下面所有子資料夾**。</translation>
    </message>
    <message>
        <source>选一个视频文件来编辑它的字幕；也可以直接把视频拖进窗口</source>
        <translation>選一個影片檔案來編輯它的字幕；也可以直接把影片拖進視窗</translation>
    </message>
    <message>
        <source>选中全部字幕行</source>
        <translation>選取全部字幕行</translation>
    </message>
    <message>
        <source>选中全部文件</source>
        <translation>選取全部檔案</translation>
    </message>
    <message>
        <source>选中此行</source>
        <translation>選取此行</translation>
    </message>
    <message>
        <source>选中的 %1$@ 个文件没有一个能原样提取。

原样提取只把源音轨照搬出来、不重新编码，只有 AAC / ALAC / MP3 / FLAC装得进对应的音频容器。换一种导出格式（MP3 / M4A / WAV / FLAC / ALAC 都会重新编码，不挑源编码）。</source>
        <translation>選取的 %1$@ 個檔案沒有一個能原樣擷取。

原樣擷取只把源音軌照搬出來、不重新編碼，只有 AAC / ALAC / MP3 / FLAC裝得進對應的音訊容器。換一種匯出格式（MP3 / M4A / WAV / FLAC / ALAC 都會重新編碼，不挑源編碼）。</translation>
    </message>
    <message>
        <source>选中的 %1$@ 个文件没有一个能提取音频（列表里已逐条标注原因）。</source>
        <translation>選取的 %1$@ 個檔案沒有一個能擷取音訊（清單裡已逐條標注原因）。</translation>
    </message>
    <message>
        <source>选中的 %1$@ 个文件没有一个能直通到 %2$@。</source>
        <translation>選取的 %1$@ 個檔案沒有一個能直通到 %2$@。</translation>
    </message>
    <message>
        <source>选中的 %1$@ 个文件现在都不能重新编码（列表里已逐条标注原因）。

媒体信息还在读取的文件稍候会自己就绪；探测不到时长的文件按体积反推不出目标码率，改用「手动指定码率」可以绕开这一条。</source>
        <translation>選取的 %1$@ 個檔案現在都不能重新編碼（清單裡已逐條標注原因）。

媒體資訊還在讀取的檔案稍候會自己就緒；探測不到時長的檔案按大小反推不出目標位元率，改用「手動指定位元率」可以繞開這一條。</translation>
    </message>
    <message>
        <source>选中的 %1$@ 个文件现在都转不了（列表里已逐条标注原因）</source>
        <translation>選取的 %1$@ 個檔案現在都轉不了（清單裡已逐條標注原因）</translation>
    </message>
    <message>
        <source>选中的 %1$@ 个文件都提取不出音频（列表里已逐条标注原因）</source>
        <translation>選取的 %1$@ 個檔案都擷取不出音訊（清單裡已逐條標注原因）</translation>
    </message>
    <message>
        <source>选中的 %1$@ 个文件都无法处理：
</source>
        <translation>選取的 %1$@ 個檔案都無法處理：
</translation>
    </message>
    <message>
        <source>选中的 %1$@ 行都没有问题</source>
        <translation>選取的 %1$@ 行都沒有問題</translation>
    </message>
    <message>
        <source>选中的 %1$@ 行里有 %2$@ 行有问题</source>
        <translation>選取的 %1$@ 行裡有 %2$@ 行有問題</translation>
    </message>
    <message>
        <source>选中的文件里有 %1$@ 个在当前设置下有画质或体积风险（列表里已逐条标注）。</source>
        <translation>選取的檔案裡有 %1$@ 個在目前設定下有畫質或大小風險（清單裡已逐條標注）。</translation>
    </message>
    <message>
        <source>选中的每个文件都用这一个视频码率，不随各自原始码率变化</source>
        <translation>選取的每個檔案都用這一個影片位元率，不隨各自原始位元率變化</translation>
    </message>
    <message>
        <source>选中的行不会单独换算，整条时间轴一起换算。</source>
        <translation>選取的行不會單獨換算，整條時間軸一起換算。</translation>
    </message>
    <message>
        <source>选中的视频都已完成或处于失败状态，没有可处理的条目</source>
        <translation>選取的影片都已完成或處於失敗狀態，沒有可處理的條目</translation>
    </message>
    <message>
        <source>选中的视频都已完成，没有可处理的条目。改了目标语言或翻译服务的话，用下面的「强制重新处理」推翻这个判定</source>
        <translation>選取的影片都已完成，沒有可處理的條目。改了目標語言或翻譯服務的話，用下面的「強制重新處理」推翻這個判定</translation>
    </message>
    <message>
        <source>选中的视频里有 %1$@ 个缺字幕，但%2$@</source>
        <translation>選取的影片裡有 %1$@ 個缺字幕，但%2$@</translation>
    </message>
    <message>
        <source>选定的输出目录在选定之后被移走或换成了别的文件夹，没有往里写；请重新选择输出目录</source>
        <translation>選定的輸出目錄在選定之後被移走或換成了別的資料夾，沒有往裡寫；請重新選擇輸出目錄</translation>
    </message>
    <message>
        <source>选择</source>
        <translation>選擇</translation>
    </message>
    <message>
        <source>选择 SRT 字幕文件</source>
        <translation>選擇 SRT 字幕檔案</translation>
    </message>
    <message>
        <source>选择…</source>
        <translation>選擇…</translation>
    </message>
    <message>
        <source>选择一个工作区文件夹。Klemvo 会在里面建立「%1$@」「%2$@」「%3$@」三个子文件夹。</source>
        <translation>選擇一個工作區資料夾。Klemvo 會在裡面建立「%1$@」「%2$@」「%3$@」三個子資料夾。</translation>
    </message>
    <message>
        <source>选择其它文件夹…</source>
        <translation>選擇其它資料夾…</translation>
    </message>
    <message>
        <source>选择剪辑导出的位置</source>
        <translation>選擇剪輯匯出的位置</translation>
    </message>
    <message>
        <source>选择字幕文件的保存位置</source>
        <translation>選擇字幕檔案的儲存位置</translation>
    </message>
    <message>
        <source>选择字幕统计表的保存位置（CSV，可直接用 Excel / LibreOffice Calc 打开）</source>
        <translation>選擇字幕統計表的儲存位置（CSV，可直接用 Excel / LibreOffice Calc 開啟）</translation>
    </message>
    <message>
        <source>选择导出视频的保存位置（%1$@）</source>
        <translation>選擇匯出影片的儲存位置（%1$@）</translation>
    </message>
    <message>
        <source>选择批量字幕的产物输出位置</source>
        <translation>選擇批次字幕的產出檔案輸出位置</translation>
    </message>
    <message>
        <source>选择文件…</source>
        <translation>選擇檔案…</translation>
    </message>
    <message>
        <source>选择文件夹…</source>
        <translation>選擇資料夾…</translation>
    </message>
    <message>
        <source>选择文件或文件夹…</source>
        <translation>選擇檔案或資料夾…</translation>
    </message>
    <message>
        <source>选择无损直通输出的位置</source>
        <translation>選擇無損直通輸出的位置</translation>
    </message>
    <message>
        <source>选择无损裁剪输出的位置</source>
        <translation>選擇無損裁切輸出的位置</translation>
    </message>
    <message>
        <source>选择画面上显示哪几行文字</source>
        <translation>選擇畫面上顯示哪幾行文字</translation>
    </message>
    <message>
        <source>选择翻译服务商</source>
        <translation>選擇翻譯服務商</translation>
    </message>
    <message>
        <source>选择要加入批量字幕列表的视频。旁边的同名 .srt 会自动带上；它读不到（没有读权限）的话，把一份能读的 .srt 一起选上（也可以改用「扫描文件夹…」导入整个文件夹）。WebM 不在可选之列：它装的 VP8 / VP9 / AV1 系统解不了，烧不了字幕，请用「转换」Tab 处理</source>
        <translation>選擇要加入批次字幕清單的影片。旁邊的同名 .srt 會自動帶上；它讀不到（沒有讀權限）的話，把一份能讀的 .srt 一起選上（也可以改用「掃描資料夾…」匯入整個資料夾）。WebM 不在可選之列：它裝的 VP8 / VP9 / AV1 系統解不了，燒不了字幕，請用「轉換」Tab 處理</translation>
    </message>
    <message>
        <source>选择要批量处理字幕的文件夹</source>
        <translation>選擇要批次處理字幕的資料夾</translation>
    </message>
    <message>
        <source>选择要播放或转换的视频</source>
        <translation>選擇要播放或轉換的影片</translation>
    </message>
    <message>
        <source>选择要播放或转换的视频，也可以直接选文件夹</source>
        <translation>選擇要播放或轉換的影片，也可以直接選資料夾</translation>
    </message>
    <message>
        <source>选择视频</source>
        <translation>選擇影片</translation>
    </message>
    <message>
        <source>选择视频…</source>
        <translation>選擇影片…</translation>
    </message>
    <message>
        <source>选择输出目录</source>
        <translation>選擇輸出目錄</translation>
    </message>
    <message>
        <source>选择输出目录…</source>
        <translation>選擇輸出目錄…</translation>
    </message>
    <message>
        <source>选择重新编码输出的位置</source>
        <translation>選擇重新編碼輸出的位置</translation>
    </message>
    <message>
        <source>选择音轨</source>
        <translation>選擇音軌</translation>
    </message>
    <message>
        <source>选择音频输出的位置</source>
        <translation>選擇音訊輸出的位置</translation>
    </message>
    <message>
        <source>选的识别模型还没下载。请先在 TesselWhisper 的「模型管理」里下载，或换一个已下载的模型</source>
        <translation>選的辨識模型還沒下載。請先在 TesselWhisper 的「模型管理」裡下載，或換一個已下載的模型</translation>
    </message>
    <message>
        <source>选的识别模型这台电脑用不了，请换一个</source>
        <translation>選的辨識模型這台電腦用不了，請換一個</translation>
    </message>
    <message>
        <source>逐条勾选要保留的音轨（只在选中单个文件时可用）</source>
        <translation>逐條勾選要保留的音軌（只在選取單個檔案時可用）</translation>
    </message>
    <message>
        <source>逐条选择…</source>
        <translation>逐條選擇…</translation>
    </message>
    <message>
        <source>通用</source>
        <translation>通用</translation>
    </message>
    <message>
        <source>通用性最好</source>
        <translation>通用性最好</translation>
    </message>
    <message>
        <source>通过代理连接 %1$@ 失败</source>
        <translation>通過代理連接 %1$@ 失敗</translation>
    </message>
    <message>
        <source>速度快、准确率高，大多数视频选它就行</source>
        <translation>速度快、準確率高，大多數影片選它就行</translation>
    </message>
    <message>
        <source>部分老旧播放器 / Windows 系统可能不支持 HEVC</source>
        <translation>部分老舊播放器 / Windows 系統可能不支援 HEVC</translation>
    </message>
    <message>
        <source>重做</source>
        <translation>重做</translation>
    </message>
    <message>
        <source>重新分句后，改动过的条目译文会被清空，需要重新翻译。</source>
        <translation>重新分句後，改動過的條目譯文會被清空，需要重新翻譯。</translation>
    </message>
    <message>
        <source>重新压制</source>
        <translation>重新壓制</translation>
    </message>
    <message>
        <source>重新压制（%1$@ 个）：只重烧，不花翻译额度</source>
        <translation>重新壓制（%1$@ 個）：只重燒，不花翻譯額度</translation>
    </message>
    <message>
        <source>重新扫描</source>
        <translation>重新掃描</translation>
    </message>
    <message>
        <source>重新检测</source>
        <translation>重新檢測</translation>
    </message>
    <message>
        <source>重新编码</source>
        <translation>重新編碼</translation>
    </message>
    <message>
        <source>重新编码后约 %1$@，超过了 %2$@ 的上限，已放弃这次输出</source>
        <translation>重新編碼後約 %1$@，超過了 %2$@ 的上限，已放棄這次輸出</translation>
    </message>
    <message>
        <source>重试</source>
        <translation>重試</translation>
    </message>
    <message>
        <source>重试全部失败项</source>
        <translation>重試全部失敗項</translation>
    </message>
    <message>
        <source>重试失败项</source>
        <translation>重試失敗項</translation>
    </message>
    <message>
        <source>钥匙环里保存的 API Key 已损坏，无法读取：请重新填写，保存后会替换它</source>
        <translation>鑰匙環裡儲存的 API Key 已損壞，無法讀取：請重新填寫，儲存後會取代它</translation>
    </message>
    <message>
        <source>链接指向的文件不存在</source>
        <translation>連結指向的檔案不存在</translation>
    </message>
    <message>
        <source>长</source>
        <translation>長</translation>
    </message>
    <message>
        <source>长＝整句 · 中＝再按逗号切 · 短＝中再加字数网</source>
        <translation>長＝整句 · 中＝再按逗號切 · 短＝中再加字數網</translation>
    </message>
    <message>
        <source>阈值</source>
        <translation>閾值</translation>
    </message>
    <message>
        <source>阈值 %1$@ 字符</source>
        <translation>閾值 %1$@ 字元</translation>
    </message>
    <message>
        <source>队列 · %1$@</source>
        <translation>佇列 · %1$@</translation>
    </message>
    <message>
        <source>队列为空</source>
        <translation>佇列為空</translation>
    </message>
    <message>
        <source>队列里这一批全部跑完时自动做一件事。只对你在这里点「导出」的任务生效，Watch Folder 的后台任务不受影响。</source>
        <translation>佇列裡這一批全部跑完時自動做一件事。只對你在這裡點「匯出」的任務生效，Watch Folder 的後台任務不受影響。</translation>
    </message>
    <message>
        <source>阶段 %1$@ / %2$@</source>
        <translation>階段 %1$@ / %2$@</translation>
    </message>
    <message>
        <source>阿拉伯语</source>
        <translation>阿拉伯語</translation>
    </message>
    <message>
        <source>阿里云机器翻译</source>
        <translation>阿里雲機器翻譯</translation>
    </message>
    <message>
        <source>附加导出失败</source>
        <translation>附加匯出失敗</translation>
    </message>
    <message>
        <source>限制体积上限</source>
        <translation>限制大小上限</translation>
    </message>
    <message>
        <source>隐藏句末标点</source>
        <translation>隱藏句末標點</translation>
    </message>
    <message>
        <source>隐藏媒体信息栏</source>
        <translation>隱藏媒體資訊列</translation>
    </message>
    <message>
        <source>隐藏字幕里的标点（保留 don&apos;t、well-known 里的撇号和连字符），关掉即恢复</source>
        <translation>隱藏字幕裡的標點（保留 don&apos;t、well-known 裡的撇號和連字元），關掉即恢復</translation>
    </message>
    <message>
        <source>隐藏所有标点</source>
        <translation>隱藏所有標點</translation>
    </message>
    <message>
        <source>隐藏顶部工具栏，放大字幕编辑区</source>
        <translation>隱藏頂部工具列，放大字幕編輯區</translation>
    </message>
    <message>
        <source>隐藏预览字幕（不影响烧录/导出）</source>
        <translation>隱藏預覽字幕（不影響燒錄/匯出）</translation>
    </message>
    <message>
        <source>零损失 → .%1$@</source>
        <translation>零損失 → .%1$@</translation>
    </message>
    <message>
        <source>零损失，逐个文件按源编码判定</source>
        <translation>零損失，逐個檔案按源編碼判定</translation>
    </message>
    <message>
        <source>需要先下载模型</source>
        <translation>需要先下載模型</translation>
    </message>
    <message>
        <source>需要安装 TesselWhisper 10.7 或更高版本，并在它的「模型管理」里下载 Hy-MT2 模型（约 1.13 GB）。</source>
        <translation>需要安裝 TesselWhisper 10.7 或更高版本，並在它的「模型管理」裡下載 Hy-MT2 模型（約 1.13 GB）。</translation>
    </message>
    <message>
        <source>静音</source>
        <translation>靜音</translation>
    </message>
    <message>
        <source>韩</source>
        <translation>韓</translation>
    </message>
    <message>
        <source>音轨</source>
        <translation>音軌</translation>
    </message>
    <message>
        <source>音轨 %1$@</source>
        <translation>音軌 %1$@</translation>
    </message>
    <message>
        <source>音轨 %1$@ · %2$@</source>
        <translation>音軌 %1$@ · %2$@</translation>
    </message>
    <message>
        <source>音量</source>
        <translation>音量</translation>
    </message>
    <message>
        <source>音频</source>
        <translation>音訊</translation>
    </message>
    <message>
        <source>音频太长，whisper.cpp 一次最多处理约 37 小时</source>
        <translation>音訊太長，whisper.cpp 一次最多處理約 37 小時</translation>
    </message>
    <message>
        <source>音频抽取失败：%1$@</source>
        <translation>音訊抽取失敗：%1$@</translation>
    </message>
    <message>
        <source>音频文件，没有画面</source>
        <translation>音訊檔案，沒有畫面</translation>
    </message>
    <message>
        <source>音频码率</source>
        <translation>音訊位元率</translation>
    </message>
    <message>
        <source>音频码率要在 %1$@ 到 %2$@ kbps 之间</source>
        <translation>音訊位元率要在 %1$@ 到 %2$@ kbps 之間</translation>
    </message>
    <message>
        <source>音频编码 %1$@ 与 %2$@ 封装不兼容，需要重新编码音频</source>
        <translation>音訊編碼 %1$@ 與 %2$@ 封裝不相容，需要重新編碼音訊</translation>
    </message>
    <message>
        <source>音频轨道</source>
        <translation>音訊軌道</translation>
    </message>
    <message>
        <source>预览准备失败</source>
        <translation>預覽準備失敗</translation>
    </message>
    <message>
        <source>预览生成失败：%1$@</source>
        <translation>預覽產生失敗：%1$@</translation>
    </message>
    <message>
        <source>预览窗</source>
        <translation>預覽窗</translation>
    </message>
    <message>
        <source>预览缓存文件夹不是本用户自己的普通文件夹，已拒绝使用：%1$@</source>
        <translation>預覽快取資料夾不是本使用者自己的普通資料夾，已拒絕使用：%1$@</translation>
    </message>
    <message>
        <source>预计产物大小</source>
        <translation>預計產出檔案大小</translation>
    </message>
    <message>
        <source>预计压制耗时</source>
        <translation>預計壓制耗時</translation>
    </message>
    <message>
        <source>预计翻译字符数</source>
        <translation>預計翻譯字元數</translation>
    </message>
    <message>
        <source>预计节省 %1$@（%2$@%%）</source>
        <translation>預計節省 %1$@（%2$@%%）</translation>
    </message>
    <message>
        <source>预计输出</source>
        <translation>預計輸出</translation>
    </message>
    <message>
        <source>预设</source>
        <translation>預設</translation>
    </message>
    <message>
        <source>风险</source>
        <translation>風險</translation>
    </message>
    <message>
        <source>高画质</source>
        <translation>高畫質</translation>
    </message>
    <message>
        <source>黄字黑影</source>
        <translation>黃字黑影</translation>
    </message>
    <message>
        <source>默认</source>
        <translation>預設</translation>
    </message>
    <message>
        <source>默认画当前画幅第一个勾选的视频。**点上面列表里的任意一条**可以换成那一条（再点一次松开）；切换横屏/竖屏也会松开</source>
        <translation>預設畫目前畫幅第一個勾選的影片。**點上面清單裡的任意一條**可以換成那一條（再點一次鬆開）；切換橫屏/竪屏也會鬆開</translation>
    </message>
    <message>
        <source>默认音轨</source>
        <translation>預設音軌</translation>
    </message>
    <message>
        <source>默认（gemini-2.0-flash）</source>
        <translation>預設（gemini-2.0-flash）</translation>
    </message>
    <message>
        <source>默认（gpt-4o-mini）</source>
        <translation>預設（gpt-4o-mini）</translation>
    </message>
    <message>
        <source>鼠标移到下面胶片条上定位，Ctrl+B 在那里分割</source>
        <translation>滑鼠移到下面膠片條上定位，Ctrl+B 在那裡分割</translation>
    </message>
    <message>
        <source>（%1$@ 个视频）</source>
        <translation>（%1$@ 個影片）</translation>
    </message>
    <message>
        <source>（未包含子文件夹）</source>
        <translation>（未包含子資料夾）</translation>
    </message>
    <message>
        <source>（预计节省 %1$@%%）</source>
        <translation>（預計節省 %1$@%%）</translation>
    </message>
    <message>
        <source>，失败 %1$@ 个</source>
        <translation>，失敗 %1$@ 個</translation>
    </message>
    <message>
        <source>；</source>
        <translation>；</translation>
    </message>
</context>
</TS>
