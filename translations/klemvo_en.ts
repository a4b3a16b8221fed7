<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>Klemvo</name>
    <message>
        <source>
…… 另有 %1$@ 个文件</source>
        <translation>
…and %1$@ more</translation>
    </message>
    <message>
        <source> · 裁剪 %1$@–%2$@</source>
        <translation> · Trim %1$@–%2$@</translation>
    </message>
    <message>
        <source> ↓%1$@%% · 预计节省 %2$@</source>
        <translation> ↓%1$@%% · saves about %2$@</translation>
    </message>
    <message>
        <source>%1$@ → 实际 %2$@ · 实际节省 %3$@（%4$@%%）</source>
        <translation>%1$@ → actual %2$@ · saved %3$@ (%4$@%%)</translation>
    </message>
    <message>
        <source>%1$@ 个压缩任务 · 原始 %2$@ → %3$@ · 已/预计节省 %4$@（%5$@%%）</source>
        <translation>Compression jobs: %1$@ · original %2$@ → %3$@ · saved or expected to save %4$@ (%5$@%%)</translation>
    </message>
    <message>
        <source>%1$@ 个压缩任务 · 原始 %2$@ → 预计 %3$@ · 预计节省 %4$@（%5$@%%）</source>
        <translation>Compression jobs: %1$@ · original %2$@ → about %3$@ · expected to save %4$@ (%5$@%%)</translation>
    </message>
    <message>
        <source>%1$@ 条字幕轨</source>
        <translation>Subtitle tracks: %1$@</translation>
    </message>
    <message>
        <source>%1$@ 条翻译失败：%2$@</source>
        <translation>Translation failed for %1$@ of the subtitles: %2$@</translation>
    </message>
    <message>
        <source>%1$@ 条音轨</source>
        <translation>%1$@ audio tracks</translation>
    </message>
    <message>
        <source>Hy-MT2 离线翻译</source>
        <translation>Hy-MT2 Offline Translation</translation>
    </message>
    <message>
        <source>Klemvo 不支持读取这个文件格式</source>
        <translation>Klemvo can&apos;t read this file format.</translation>
    </message>
    <message>
        <source>Klemvo 无法处理选中的文件</source>
        <translation>Klemvo can&apos;t handle the selected files</translation>
    </message>
    <message>
        <source>Linux 的系统中文黑体，屏幕观感最接近原生界面。不含韩文字形。</source>
        <translation>The system&apos;s Chinese sans-serif on Linux; looks closest to the native interface on screen. No Korean glyphs.</translation>
    </message>
    <message>
        <source>ffmpeg 执行失败</source>
        <translation>ffmpeg failed.</translation>
    </message>
    <message>
        <source>· %1$@：%2$@</source>
        <translation>· %1$@: %2$@</translation>
    </message>
    <message>
        <source>· 正在处理第 %1$@ 个：%2$@</source>
        <translation>· Processing #%1$@: %2$@</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>。产物在「%1$@」</source>
        <translation>. Output is in “%1$@”</translation>
    </message>
    <message>
        <source>「%1$@」%2$@。</source>
        <translation>“%1$@”: %2$@.</translation>
    </message>
    <message>
        <source>「%1$@」%2$@里没有找到可导入的音视频文件。</source>
        <translation>No audio or video files to import were found in “%1$@”%2$@.</translation>
    </message>
    <message>
        <source>「%1$@」不在该服务商支持的语言列表里，请换一个目标语言或换一个服务商</source>
        <translation>“%1$@” is not among this provider&apos;s supported languages. Choose another target language or another provider.</translation>
    </message>
    <message>
        <source>一键再分句</source>
        <translation>Re-split All Sentences</translation>
    </message>
    <message>
        <source>一键合句</source>
        <translation>Merge All Sentences</translation>
    </message>
    <message>
        <source>不支持写出 .%1$@ 封装</source>
        <translation>Writing the .%1$@ container isn&apos;t supported.</translation>
    </message>
    <message>
        <source>不支持的目标封装：%1$@（可选 mp4、mov、mkv）</source>
        <translation>Unsupported target container: %1$@ (choose mp4, mov or mkv).</translation>
    </message>
    <message>
        <source>不是文件夹</source>
        <translation>Not a folder.</translation>
    </message>
    <message>
        <source>不是普通文件</source>
        <translation>Not a regular file.</translation>
    </message>
    <message>
        <source>不是本地文件</source>
        <translation>it isn&apos;t a local file</translation>
    </message>
    <message>
        <source>两者</source>
        <translation>Both</translation>
    </message>
    <message>
        <source>中</source>
        <translation>Medium</translation>
    </message>
    <message>
        <source>丹麦语</source>
        <translation>Danish</translation>
    </message>
    <message>
        <source>交换原文译文</source>
        <translation>Swap Original and Translation</translation>
    </message>
    <message>
        <source>仅原文</source>
        <translation>Original Only</translation>
    </message>
    <message>
        <source>仅译文</source>
        <translation>Translation Only</translation>
    </message>
    <message>
        <source>保加利亚语</source>
        <translation>Bulgarian</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>全部</source>
        <translation>All</translation>
    </message>
    <message>
        <source>全部替换</source>
        <translation>Replace All</translation>
    </message>
    <message>
        <source>关于 Klemvo</source>
        <translation>About Klemvo</translation>
    </message>
    <message>
        <source>内嵌字幕轨提取出来是空的，没有可用的字幕内容</source>
        <translation>The extracted embedded subtitle track is empty; it holds no usable subtitles.</translation>
    </message>
    <message>
        <source>内嵌文本</source>
        <translation>Embedded Text</translation>
    </message>
    <message>
        <source>内置思源黑体</source>
        <translation>Built-in Source Han Sans</translation>
    </message>
    <message>
        <source>再次分句</source>
        <translation>Re-split Sentence</translation>
    </message>
    <message>
        <source>写入导出文件失败</source>
        <translation>Couldn&apos;t write the exported file.</translation>
    </message>
    <message>
        <source>分辨率将降低（%1$@p → %2$@p）</source>
        <translation>Resolution will be reduced (%1$@p → %2$@p)</translation>
    </message>
    <message>
        <source>切换断句档位</source>
        <translation>Change Segmentation Level</translation>
    </message>
    <message>
        <source>删除字幕</source>
        <translation>Delete Subtitles</translation>
    </message>
    <message>
        <source>剪辑</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>剪辑 + 字幕烧录 → %1$@</source>
        <translation>Edit + Burn-in Subtitles → %1$@</translation>
    </message>
    <message>
        <source>剪辑后没有保留任何片段，无法导出</source>
        <translation>Nothing is left after the edit, so there is nothing to export.</translation>
    </message>
    <message>
        <source>剪辑导出 → %1$@</source>
        <translation>Edit Export → %1$@</translation>
    </message>
    <message>
        <source>包含子文件夹</source>
        <translation>Include subfolders</translation>
    </message>
    <message>
        <source>匈牙利语</source>
        <translation>Hungarian</translation>
    </message>
    <message>
        <source>单条超过 %1$@ 个字</source>
        <translation>More than %1$@ characters in one subtitle</translation>
    </message>
    <message>
        <source>单条过长</source>
        <translation>Too Long</translation>
    </message>
    <message>
        <source>压缩 → %1$@ · %2$@ · %3$@ kbps</source>
        <translation>Compress → %1$@ · %2$@ · %3$@ kbps</translation>
    </message>
    <message>
        <source>压缩后的文件没有比原文件小，已放弃这次输出</source>
        <translation>The compressed file was not smaller than the original, so it was discarded.</translation>
    </message>
    <message>
        <source>压缩比例需要在 %1$@%% 到 %2$@%% 之间</source>
        <translation>The compression ratio must be between %1$@%% and %2$@%%.</translation>
    </message>
    <message>
        <source>原始</source>
        <translation>Original</translation>
    </message>
    <message>
        <source>原文</source>
        <translation>Original</translation>
    </message>
    <message>
        <source>原样</source>
        <translation>As Recognized</translation>
    </message>
    <message>
        <source>原样提取</source>
        <translation>Original Format</translation>
    </message>
    <message>
        <source>及其子文件夹</source>
        <translation> and its subfolders</translation>
    </message>
    <message>
        <source>双语（原上译下）</source>
        <translation>Bilingual (Original Above)</translation>
    </message>
    <message>
        <source>双语（译上原下）</source>
        <translation>Bilingual (Translation Above)</translation>
    </message>
    <message>
        <source>发现新版本 %1$@（当前版本 %2$@）。要打开下载页面吗？</source>
        <translation>A new version, %1$@, is available (you have %2$@). Open the download page?</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>只在选中文件夹时生效；关掉则只收文件夹根目录下的视频，不往子目录里找</source>
        <translation>Applies only when you choose folders. When off, only videos directly inside the folder are added and subfolders are not searched.</translation>
    </message>
    <message>
        <source>只改字形、不改惯用语：简繁字形照着换，用词维持原样。本机瞬时完成，不花钱。</source>
        <translation>Changes the characters but not the wording: Simplified and Traditional forms are swapped one for one and word choices stay as they are. Runs instantly on this computer at no cost.</translation>
    </message>
    <message>
        <source>只看无译文</source>
        <translation>Untranslated Only</translation>
    </message>
    <message>
        <source>只看有译文</source>
        <translation>Translated Only</translation>
    </message>
    <message>
        <source>只看有问题</source>
        <translation>Issues Only</translation>
    </message>
    <message>
        <source>只看标记</source>
        <translation>Marked Only</translation>
    </message>
    <message>
        <source>只转字形</source>
        <translation>Characters Only</translation>
    </message>
    <message>
        <source>合并字幕</source>
        <translation>Merge Subtitles</translation>
    </message>
    <message>
        <source>同样的黑色阴影，字换成暖黄。画面本身偏白（雪景、白墙、录屏）时比白字清楚。</source>
        <translation>The same black shadow with warm yellow text. Clearer than white when the picture itself is bright (snow, white walls, screen recordings).</translation>
    </message>
    <message>
        <source>在「转换设置」里点击「开始处理」，或多选文件后批量入队</source>
        <translation>Click “Start” in Conversion Settings, or select several files to queue them together</translation>
    </message>
    <message>
        <source>在文件管理器中显示</source>
        <translation>Show in File Manager</translation>
    </message>
    <message>
        <source>地道用词</source>
        <translation>Idiomatic Wording</translation>
    </message>
    <message>
        <source>备注</source>
        <translation>Notes</translation>
    </message>
    <message>
        <source>失败</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>好</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>媒体文件</source>
        <translation>Media Files</translation>
    </message>
    <message>
        <source>字幕</source>
        <translation>Subtitles</translation>
    </message>
    <message>
        <source>字幕条数</source>
        <translation>Subtitle Count</translation>
    </message>
    <message>
        <source>字幕格式 %1$@ 无法无损放入 %2$@ 封装，请改选其他封装，或先去掉这条字幕轨</source>
        <translation>The %1$@ subtitle format can&apos;t be stored losslessly in %2$@. Choose another container, or remove this subtitle track first.</translation>
    </message>
    <message>
        <source>字符数</source>
        <translation>Characters</translation>
    </message>
    <message>
        <source>宋体-简</source>
        <translation>Songti SC</translation>
    </message>
    <message>
        <source>导入</source>
        <translation>Import</translation>
    </message>
    <message>
        <source>导入文件…</source>
        <translation>Import Files…</translation>
    </message>
    <message>
        <source>导出失败</source>
        <translation>Export failed.</translation>
    </message>
    <message>
        <source>导出失败：%1$@</source>
        <translation>Export failed: %1$@</translation>
    </message>
    <message>
        <source>导出已取消</source>
        <translation>The export was cancelled.</translation>
    </message>
    <message>
        <source>导出的日志只保存在你选的位置，不会自动发给任何人。</source>
        <translation>The exported log is saved only where you choose and is never sent to anyone automatically.</translation>
    </message>
    <message>
        <source>已取消</source>
        <translation>Cancelled</translation>
    </message>
    <message>
        <source>已是最新版本（%1$@）。</source>
        <translation>Klemvo is up to date (%1$@).</translation>
    </message>
    <message>
        <source>已暂停</source>
        <translation>Paused</translation>
    </message>
    <message>
        <source>希腊语</source>
        <translation>Greek</translation>
    </message>
    <message>
        <source>帧率转换</source>
        <translation>Convert Frame Rate</translation>
    </message>
    <message>
        <source>帮助</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>平移时间</source>
        <translation>Shift Timing</translation>
    </message>
    <message>
        <source>当前选中的「%1$@」还没有填写 API Key，请先在上方填好再点翻译</source>
        <translation>No API key has been entered for “%1$@”. Enter it above, then click Translate.</translation>
    </message>
    <message>
        <source>快捷键</source>
        <translation>Keyboard Shortcuts</translation>
    </message>
    <message>
        <source>总进度 %1$@ / %2$@</source>
        <translation>Overall progress %1$@ / %2$@</translation>
    </message>
    <message>
        <source>成功</source>
        <translation>Succeeded</translation>
    </message>
    <message>
        <source>成功 %1$@ 个</source>
        <translation>%1$@ succeeded</translation>
    </message>
    <message>
        <source>所有文件</source>
        <translation>All Files</translation>
    </message>
    <message>
        <source>所选封装格式不支持这种编码</source>
        <translation>The chosen container does not support this codec.</translation>
    </message>
    <message>
        <source>手写楷体，文艺/人文类内容偶尔用。笔画细，小字号下别选它。不含韩文字形。</source>
        <translation>A handwritten Kai typeface, occasionally used for artistic and cultural content. Thin strokes, so avoid it at small sizes. No Korean glyphs.</translation>
    </message>
    <message>
        <source>打不开这些文件夹：%1$@。</source>
        <translation>These folders can&apos;t be opened: %1$@.</translation>
    </message>
    <message>
        <source>批量字幕</source>
        <translation>Batch Subtitles</translation>
    </message>
    <message>
        <source>批量字幕处理完成</source>
        <translation>Batch subtitles finished</translation>
    </message>
    <message>
        <source>批量字幕队列</source>
        <translation>Batch Subtitle Queue</translation>
    </message>
    <message>
        <source>找不到内嵌的 ffmpeg/ffprobe 可执行文件</source>
        <translation>The bundled ffmpeg/ffprobe programs can&apos;t be found.</translation>
    </message>
    <message>
        <source>找不到源文件或目标文件夹</source>
        <translation>The source file or the destination folder cannot be found.</translation>
    </message>
    <message>
        <source>拆分字幕</source>
        <translation>Split Subtitle</translation>
    </message>
    <message>
        <source>按句子合并</source>
        <translation>Merge into Sentences</translation>
    </message>
    <message>
        <source>捷克语</source>
        <translation>Czech</translation>
    </message>
    <message>
        <source>提取内嵌字幕失败：</source>
        <translation>Couldn&apos;t extract the embedded subtitles: </translation>
    </message>
    <message>
        <source>提取音频 → </source>
        <translation>Extract Audio → </translation>
    </message>
    <message>
        <source>播放器</source>
        <translation>Player</translation>
    </message>
    <message>
        <source>改变全部行时间</source>
        <translation>Shift All Lines</translation>
    </message>
    <message>
        <source>改变当前和后续行时间</source>
        <translation>Shift Current and Following Lines</translation>
    </message>
    <message>
        <source>改变标记之间行时间</source>
        <translation>Shift Lines Between Markers</translation>
    </message>
    <message>
        <source>改变选择行时间</source>
        <translation>Shift Selected Lines</translation>
    </message>
    <message>
        <source>文件</source>
        <translation>File</translation>
    </message>
    <message>
        <source>文件不存在或无法访问</source>
        <translation>the file doesn&apos;t exist or can&apos;t be accessed</translation>
    </message>
    <message>
        <source>文件名</source>
        <translation>File Name</translation>
    </message>
    <message>
        <source>文件名太长</source>
        <translation>The file name is too long.</translation>
    </message>
    <message>
        <source>文件较大的主要原因：</source>
        <translation>Main reasons the file is large: </translation>
    </message>
    <message>
        <source>文件里没有可用的字幕内容</source>
        <translation>The file contains no usable subtitles.</translation>
    </message>
    <message>
        <source>文言文</source>
        <translation>Classical Chinese</translation>
    </message>
    <message>
        <source>斯洛文尼亚语</source>
        <translation>Slovenian</translation>
    </message>
    <message>
        <source>无损直通 → %1$@</source>
        <translation>Lossless Remux → %1$@</translation>
    </message>
    <message>
        <source>无法写入字幕图像的临时文件</source>
        <translation>Couldn&apos;t write the temporary subtitle image file.</translation>
    </message>
    <message>
        <source>无法创建临时文件夹</source>
        <translation>Couldn&apos;t create a temporary folder.</translation>
    </message>
    <message>
        <source>无法创建临时输出目录：%1$@</source>
        <translation>Couldn&apos;t create the temporary output folder: %1$@</translation>
    </message>
    <message>
        <source>无法把输出文件移到目标位置：%1$@</source>
        <translation>Couldn&apos;t move the output file into place: %1$@</translation>
    </message>
    <message>
        <source>无法访问选中的文件</source>
        <translation>The selected file can&apos;t be accessed.</translation>
    </message>
    <message>
        <source>无法读取该媒体文件</source>
        <translation>The media file can&apos;t be read.</translation>
    </message>
    <message>
        <source>无法读取这个文件的时长，不能按原始体积的百分比压缩</source>
        <translation>This file&apos;s duration can&apos;t be read, so it can&apos;t be compressed to a percentage of its original size.</translation>
    </message>
    <message>
        <source>日志导出失败</source>
        <translation>Log export failed</translation>
    </message>
    <message>
        <source>日本語</source>
        <translation>日本語</translation>
    </message>
    <message>
        <source>时长</source>
        <translation>Duration</translation>
    </message>
    <message>
        <source>时长未知，无法估算</source>
        <translation>The duration is unknown, so no estimate can be made.</translation>
    </message>
    <message>
        <source>时长过短</source>
        <translation>Too Short</translation>
    </message>
    <message>
        <source>时长（秒）</source>
        <translation>Duration (s)</translation>
    </message>
    <message>
        <source>时间倒置或空行</source>
        <translation>Reversed Times or Empty Text</translation>
    </message>
    <message>
        <source>时间重叠</source>
        <translation>Overlap</translation>
    </message>
    <message>
        <source>是文件夹，不是视频文件</source>
        <translation>it&apos;s a folder, not a video file</translation>
    </message>
    <message>
        <source>显示</source>
        <translation>View</translation>
    </message>
    <message>
        <source>显示媒体信息</source>
        <translation>Show Media Info</translation>
    </message>
    <message>
        <source>显示详细媒体信息</source>
        <translation>Show Detailed Media Info</translation>
    </message>
    <message>
        <source>暂不支持 .%1$@ 格式</source>
        <translation>the .%1$@ format isn&apos;t supported yet</translation>
    </message>
    <message>
        <source>暂停</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>更新信息无法识别，可能是更新源出了问题，请稍后再试。</source>
        <translation>The update information can&apos;t be read. The update source may have a problem; please try again later.</translation>
    </message>
    <message>
        <source>更新信息的签名校验没有通过，已拒绝。请稍后再试，或到官网下载最新版本。</source>
        <translation>The update information failed signature verification and was rejected. Please try again later, or download the latest version from the official website.</translation>
    </message>
    <message>
        <source>更新源地址不是合法的 HTTPS 地址：%1$@</source>
        <translation>The update source is not a valid HTTPS address: %1$@</translation>
    </message>
    <message>
        <source>替换</source>
        <translation>Replace</translation>
    </message>
    <message>
        <source>有道智云</source>
        <translation>Youdao AI Cloud</translation>
    </message>
    <message>
        <source>朝鲜</source>
        <translation>Korea</translation>
    </message>
    <message>
        <source>未知</source>
        <translation>Unknown</translation>
    </message>
    <message>
        <source>未知容器</source>
        <translation>Unknown container</translation>
    </message>
    <message>
        <source>未知帧率</source>
        <translation>Unknown frame rate</translation>
    </message>
    <message>
        <source>未知码率</source>
        <translation>Unknown bitrate</translation>
    </message>
    <message>
        <source>未知编码</source>
        <translation>Unknown codec</translation>
    </message>
    <message>
        <source>未知错误</source>
        <translation>Unknown error</translation>
    </message>
    <message>
        <source>未知音频编码</source>
        <translation>Unknown audio codec</translation>
    </message>
    <message>
        <source>柔和灰</source>
        <translation>Soft Gray</translation>
    </message>
    <message>
        <source>检查更新失败：%1$@</source>
        <translation>Couldn&apos;t check for updates: %1$@</translation>
    </message>
    <message>
        <source>楷体-简</source>
        <translation>Kaiti SC</translation>
    </message>
    <message>
        <source>模式</source>
        <translation>Mode</translation>
    </message>
    <message>
        <source>每秒超过 %1$@ 个字</source>
        <translation>More than %1$@ characters per second</translation>
    </message>
    <message>
        <source>没有从文件管理器收到可用的文件。</source>
        <translation>No usable files were received from the file manager.</translation>
    </message>
    <message>
        <source>没有写入目标文件夹的权限</source>
        <translation>No permission to write to the destination folder.</translation>
    </message>
    <message>
        <source>没有可封装的字幕内容</source>
        <translation>There are no subtitles to embed.</translation>
    </message>
    <message>
        <source>没有扩展名，无法识别格式</source>
        <translation>it has no file extension, so its format can&apos;t be recognized</translation>
    </message>
    <message>
        <source>没有读取源文件或写入目标文件夹的权限</source>
        <translation>No permission to read the source file or to write to the destination folder.</translation>
    </message>
    <message>
        <source>波兰语</source>
        <translation>Polish</translation>
    </message>
    <message>
        <source>泰语</source>
        <translation>Thai</translation>
    </message>
    <message>
        <source>深色</source>
        <translation>Dark</translation>
    </message>
    <message>
        <source>清除已完成</source>
        <translation>Clear Completed</translation>
    </message>
    <message>
        <source>源文件无法读取或已损坏</source>
        <translation>The source file cannot be read or is damaged.</translation>
    </message>
    <message>
        <source>源文件无法读取音视频轨道</source>
        <translation>The audio and video tracks of the source file can&apos;t be read.</translation>
    </message>
    <message>
        <source>爱沙尼亚语</source>
        <translation>Estonian</translation>
    </message>
    <message>
        <source>瑞典语</source>
        <translation>Swedish</translation>
    </message>
    <message>
        <source>用 Klemvo 播放器打开</source>
        <translation>Open in Klemvo Player</translation>
    </message>
    <message>
        <source>画质风险高：有效码率约 %1$@ kbps（远低于 %2$@p 建议下限 %3$@ kbps），画面会明显模糊</source>
        <translation>High quality risk: the effective bitrate is about %1$@ kbps (far below the recommended minimum of %3$@ kbps for %2$@p), so the picture will be noticeably blurry.</translation>
    </message>
    <message>
        <source>白字半透底</source>
        <translation>White on Translucent Box</translation>
    </message>
    <message>
        <source>白字垫一层半透明黑底，不带阴影。画面花、明暗交错时最保险。</source>
        <translation>White text on a translucent black box, without a shadow. The safest choice for busy pictures with mixed light and dark areas.</translation>
    </message>
    <message>
        <source>白字配黑色阴影——6.6 及之前一直在用的效果，不改这个开关就跟以前完全一样。</source>
        <translation>White text with a black shadow — the look used up to version 6.6. Leave this setting as it is and everything looks exactly as before.</translation>
    </message>
    <message>
        <source>白字黑影</source>
        <translation>White with Shadow</translation>
    </message>
    <message>
        <source>百度翻译开放平台</source>
        <translation>Baidu Translate Open Platform</translation>
    </message>
    <message>
        <source>目标体积太小，已按码率下限重新计算：实际输出约 %1$@，比原文件（%2$@）还大，压缩没有意义</source>
        <translation>The target size is too small, so it was recalculated at the minimum bitrate: the output will be about %1$@, larger than the original file (%2$@), so compressing makes no sense.</translation>
    </message>
    <message>
        <source>目标文件夹不存在</source>
        <translation>The destination folder does not exist.</translation>
    </message>
    <message>
        <source>短</source>
        <translation>Short</translation>
    </message>
    <message>
        <source>短于 %1$@ 秒</source>
        <translation>Shorter than %1$@ seconds</translation>
    </message>
    <message>
        <source>磁盘空间不足</source>
        <translation>Not enough disk space.</translation>
    </message>
    <message>
        <source>移除</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>笔画更粗壮，小字号下也压得住画面。不含韩文字形。</source>
        <translation>Heavier strokes that hold up against the picture even at small sizes. No Korean glyphs.</translation>
    </message>
    <message>
        <source>第 %1$@ 行格式不对，不是标准 SRT</source>
        <translation>Line %1$@ is malformed; this is not a standard SRT file.</translation>
    </message>
    <message>
        <source>等待中</source>
        <translation>Waiting</translation>
    </message>
    <message>
        <source>简体 → 繁体（字符级转换）</source>
        <translation>Simplified → Traditional (Character Conversion)</translation>
    </message>
    <message>
        <source>简体中文</source>
        <translation>Simplified Chinese</translation>
    </message>
    <message>
        <source>粘贴字幕</source>
        <translation>Paste Subtitles</translation>
    </message>
    <message>
        <source>粤语</source>
        <translation>Cantonese</translation>
    </message>
    <message>
        <source>繁体 → 简体（字符级转换）</source>
        <translation>Traditional → Simplified (Character Conversion)</translation>
    </message>
    <message>
        <source>繁體中文</source>
        <translation>Traditional Chinese</translation>
    </message>
    <message>
        <source>结束时间不晚于开始时间，或正文是空的</source>
        <translation>Ends no later than it starts, or has no text</translation>
    </message>
    <message>
        <source>继续</source>
        <translation>Resume</translation>
    </message>
    <message>
        <source>罗马尼亚语</source>
        <translation>Romanian</translation>
    </message>
    <message>
        <source>翻译服务出错（HTTP %1$@）：%2$@</source>
        <translation>The translation service returned an error (HTTP %1$@): %2$@</translation>
    </message>
    <message>
        <source>翻译服务返回的内容无法解析</source>
        <translation>The translation service&apos;s response can&apos;t be read.</translation>
    </message>
    <message>
        <source>翻译结果条数不匹配（应为 %1$@ 条，实际 %2$@ 条），已跳过这批，不写回字幕</source>
        <translation>The number of translated lines doesn&apos;t match (expected %1$@, got %2$@). This batch was skipped and not written back to the subtitles.</translation>
    </message>
    <message>
        <source>腾讯云机器翻译</source>
        <translation>Tencent Cloud Machine Translation</translation>
    </message>
    <message>
        <source>自定义 OpenAI 兼容接口</source>
        <translation>Custom OpenAI-Compatible API</translation>
    </message>
    <message>
        <source>芬兰语</source>
        <translation>Finnish</translation>
    </message>
    <message>
        <source>苹方</source>
        <translation>PingFang</translation>
    </message>
    <message>
        <source>荷兰语</source>
        <translation>Dutch</translation>
    </message>
    <message>
        <source>衬线宋体，纪录片/正式内容常用。不含韩文字形。</source>
        <translation>A serif Song typeface, common for documentaries and formal content. No Korean glyphs.</translation>
    </message>
    <message>
        <source>视频编码 %1$@ 与 %2$@ 封装不兼容，需要重新编码</source>
        <translation>The %1$@ video codec isn&apos;t compatible with the %2$@ container; the video must be re-encoded.</translation>
    </message>
    <message>
        <source>视频编码 %1$@ 系统无法解码，暂不支持字幕预览与烧录（转换 Tab 仍可正常转换该文件）</source>
        <translation>The system can&apos;t decode the %1$@ video codec, so subtitle preview and burn-in aren&apos;t available yet (the Convert tab can still convert this file).</translation>
    </message>
    <message>
        <source>视频预览</source>
        <translation>Video Preview</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>设置…</source>
        <translation>Settings…</translation>
    </message>
    <message>
        <source>识别引擎把一句话切成几段时，按句末标点合成一条（最长 7 秒、最多 4 段）；识别结果里没有句末标点时保持原样。只影响之后生成的字幕。</source>
        <translation>When the recognition engine splits one sentence into several segments, they are joined into one subtitle at sentence-ending punctuation (at most 7 seconds and 4 segments). Results without sentence-ending punctuation stay as they are. Affects only subtitles generated from now on.</translation>
    </message>
    <message>
        <source>识别引擎给出几段就是几条字幕：不加提示语、不合并、不切分，和常见桌面转写软件默认给出的结果一样。只影响之后生成的字幕。</source>
        <translation>Each segment from the recognition engine becomes one subtitle: no prompt, no merging, no splitting, just like the default output of common desktop transcription apps. Affects only subtitles generated from now on.</translation>
    </message>
    <message>
        <source>识别结果异常：%1$@–%2$@ 这一段是同一句话大段重复，是语音识别的「幻觉循环」（常见于识别语言判断错误、背景音乐或长时间静音）。结果没有写入，也没有拿去翻译。

可以用 TesselWhisper 单独打开这个视频检查识别结果，或者自己准备一份同名 SRT 放在视频旁边，再重新导入。</source>
        <translation>The recognition result looks wrong: from %1$@ to %2$@ the same sentence repeats over and over, a speech-recognition “hallucination loop” (common when the spoken language is misdetected, or with background music or long silences). The result was not saved and was not translated.

You can open this video on its own in TesselWhisper to check the recognition, or put an SRT file with the same name next to the video and import it again.</translation>
    </message>
    <message>
        <source>译文</source>
        <translation>Translation</translation>
    </message>
    <message>
        <source>该文件没有视频轨道，无法烧录字幕</source>
        <translation>This file has no video track, so subtitles can&apos;t be burned in.</translation>
    </message>
    <message>
        <source>该文件系统无法读取，暂不支持字幕预览与烧录（转换 Tab 仍可正常转换该文件）</source>
        <translation>The system can&apos;t read this file, so subtitle preview and burn-in aren&apos;t available yet (the Convert tab can still convert this file).</translation>
    </message>
    <message>
        <source>语速过快</source>
        <translation>Too Fast</translation>
    </message>
    <message>
        <source>请求过于频繁，已达到该服务商的限流</source>
        <translation>Too many requests: this provider&apos;s rate limit has been reached.</translation>
    </message>
    <message>
        <source>读取媒体信息失败：</source>
        <translation>Couldn&apos;t read the media information: </translation>
    </message>
    <message>
        <source>越南语</source>
        <translation>Vietnamese</translation>
    </message>
    <message>
        <source>跟下一条的时间叠在一起</source>
        <translation>Overlaps the next subtitle</translation>
    </message>
    <message>
        <source>跟随系统</source>
        <translation>Follow System</translation>
    </message>
    <message>
        <source>转换</source>
        <translation>Convert</translation>
    </message>
    <message>
        <source>转换失败：</source>
        <translation>Conversion failed: </translation>
    </message>
    <message>
        <source>转换失败：%1$@</source>
        <translation>Conversion failed: %1$@</translation>
    </message>
    <message>
        <source>软字幕封装 → %1$@</source>
        <translation>Soft Subtitles → %1$@</translation>
    </message>
    <message>
        <source>输出只有 %1$@，应为 %2$@：源文件可能不完整或读取中断</source>
        <translation>The output is only %1$@ long instead of %2$@: the source may be incomplete or its reading was interrupted.</translation>
    </message>
    <message>
        <source>输出文件无法读取</source>
        <translation>The output file cannot be read.</translation>
    </message>
    <message>
        <source>输出文件里没有声音</source>
        <translation>The output file has no sound.</translation>
    </message>
    <message>
        <source>输出文件里没有画面</source>
        <translation>The output file has no picture.</translation>
    </message>
    <message>
        <source>输出路径不能和源文件相同，请选择另一个位置或文件名</source>
        <translation>The output path can&apos;t be the same as the source file. Choose another location or file name.</translation>
    </message>
    <message>
        <source>还没有填写该服务商的 API Key</source>
        <translation>No API key has been entered for this provider.</translation>
    </message>
    <message>
        <source>这个文件夹里没有可导入的视频</source>
        <translation>No videos to import in this folder</translation>
    </message>
    <message>
        <source>这个文件是播放列表或文件清单，不是媒体文件</source>
        <translation>This file is a playlist or a file list, not a media file.</translation>
    </message>
    <message>
        <source>这个版本内置的更新公钥无效，无法校验更新信息。</source>
        <translation>The update public key built into this version is invalid, so update information can&apos;t be verified.</translation>
    </message>
    <message>
        <source>这个版本没有配置更新源：构建配置里缺少更新源地址（%1$@）或更新签名公钥（%2$@）。</source>
        <translation>This build has no update source: the build configuration lacks the update source address (%1$@) or the update signing public key (%2$@).</translation>
    </message>
    <message>
        <source>进行中</source>
        <translation>In Progress</translation>
    </message>
    <message>
        <source>连惯用语一起改成目标地区的说法（转繁体就是台湾本土惯用词语），交给上面选中的翻译引擎重写，代价是慢（约 0.45 秒一条）。</source>
        <translation>Also rewrites the wording into the target region&apos;s usage (for Traditional Chinese, everyday Taiwanese terms) with the translation engine selected above. The cost is speed (about 0.45 seconds per subtitle).</translation>
    </message>
    <message>
        <source>退出 Klemvo</source>
        <translation>Quit Klemvo</translation>
    </message>
    <message>
        <source>选中的 %1$@ 个文件都无法处理：
</source>
        <translation>Klemvo can&apos;t handle any of the %1$@ selected files:
</translation>
    </message>
    <message>
        <source>选择字幕统计表的保存位置（CSV，可直接用 Excel / LibreOffice Calc 打开）</source>
        <translation>Choose where to save the subtitle statistics (CSV, opens directly in Excel or LibreOffice Calc)</translation>
    </message>
    <message>
        <source>选择要播放或转换的视频</source>
        <translation>Choose a video to play or convert</translation>
    </message>
    <message>
        <source>选择要播放或转换的视频，也可以直接选文件夹</source>
        <translation>Choose videos to play or convert, or choose a folder</translation>
    </message>
    <message>
        <source>重试</source>
        <translation>Retry</translation>
    </message>
    <message>
        <source>长</source>
        <translation>Long</translation>
    </message>
    <message>
        <source>队列 · %1$@</source>
        <translation>Queue · %1$@</translation>
    </message>
    <message>
        <source>队列为空</source>
        <translation>The queue is empty</translation>
    </message>
    <message>
        <source>阿拉伯语</source>
        <translation>Arabic</translation>
    </message>
    <message>
        <source>阿里云机器翻译</source>
        <translation>Alibaba Cloud Machine Translation</translation>
    </message>
    <message>
        <source>随 App 打包，简繁日韩和整套西欧重音字母都有，覆盖面最广。不确定选哪个就用它。</source>
        <translation>Bundled with the app, with Simplified and Traditional Chinese, Japanese, Korean and every Western European accented letter: the widest coverage. If you&apos;re unsure, choose this one.</translation>
    </message>
    <message>
        <source>隐藏媒体信息栏</source>
        <translation>Hide Media Info Bar</translation>
    </message>
    <message>
        <source>韩</source>
        <translation>Korean</translation>
    </message>
    <message>
        <source>音轨 %1$@</source>
        <translation>Audio Track %1$@</translation>
    </message>
    <message>
        <source>音轨 %1$@ · %2$@</source>
        <translation>Audio Track %1$@ · %2$@</translation>
    </message>
    <message>
        <source>音频编码 %1$@ 与 %2$@ 封装不兼容，需要重新编码音频</source>
        <translation>The %1$@ audio codec isn&apos;t compatible with the %2$@ container; the audio must be re-encoded.</translation>
    </message>
    <message>
        <source>预计翻译字符数</source>
        <translation>Estimated Translation Characters</translation>
    </message>
    <message>
        <source>预计节省 %1$@（%2$@%%）</source>
        <translation>Estimated savings: %1$@ (%2$@%%)</translation>
    </message>
    <message>
        <source>预计输出</source>
        <translation>Estimated Output</translation>
    </message>
    <message>
        <source>黄字黑影</source>
        <translation>Yellow with Shadow</translation>
    </message>
    <message>
        <source>黑体-简</source>
        <translation>Heiti SC</translation>
    </message>
    <message>
        <source>（未包含子文件夹）</source>
        <translation> (subfolders not included)</translation>
    </message>
    <message>
        <source>，失败 %1$@ 个</source>
        <translation>, %1$@ failed</translation>
    </message>
</context>
</TS>
